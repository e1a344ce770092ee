// The label and variable finders behind "&Label" and "&Variable".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/symbols.h"

namespace {

// "name@line" for each symbol, and a check that each position really holds the name.
std::string Describe(const std::vector<Symbol>& v, const std::string& text) {
  // Symbols are joined in the order the finder returns them, so an expected string fixes the order
  // too. No symbols give an empty string.
  std::string s;
  for (const Symbol& sym : v) {
    // Only the bytes at the name's own position count: for an indented label that is the first
    // letter of the name, not the start of the line. A position beyond the end of the text makes
    // compare throw.
    EXPECT_EQ(text.compare(sym.pos, sym.name.size(), sym.name), 0)
        << sym.name << " is not at byte " << sym.pos;
    if (!s.empty()) s += ' ';
    s += sym.name + "@" + std::to_string(sym.line);
  }
  return s;
}

// The numbers at the right are the line numbers the tests expect after "@". Adding or removing a
// line shifts every later one.
const char* const kAsm =
    "; blink.asm\n"                          // 1
    "\t.module blink\n"                      // 2
    "LED     = 0x90\n"                       // 3
    "DELAY   == 200\n"                       // 4
    "local   =: 3\n"                         // 5
    "\t.equ\tCOUNT, 10\n"                    // 6
    "LIMIT\t.equ 40\n"                       // 7
    "Speed EQU 5\n"                          // 8
    "\t.area CSEG (CODE)\n"                  // 9
    "main::\n"                               // 10
    "\tmov a,#LED ; x = 1 is a comment\n"    // 11
    "  loop:\tdjnz r7,loop\n"                // 12
    "00001$:\n"                              // 13
    "wait_1: nop ; later: no label\n"        // 14
    "\tcjne a,#':',loop\n"                   // 15
    ".equal:\tsjmp .equal\n"                 // 16
    "\tret\n";                               // 17

// The same numbering holds here. Braces inside a comment, a character constant and a string are
// there to upset a finder that simply counts them.
const char* const kC =
    "#include <8052.h>\n"                                  // 1
    "#define MAX(a,b) ((a) > (b) ? \\\n"                   // 2
    "   (a) : (b))\n"                                      // 3
    "__sfr __at (0x80) P0x;\n"                             // 4
    "__sbit __at (0x90) LED;\n"                            // 5
    "static unsigned char counter = 0, *ptr, buf[16];\n"   // 6
    "__xdata int table[3] = { 1, 2, 3 };\n"                // 7
    "extern int elsewhere;\n"                              // 8
    "typedef unsigned char byte;\n"                        // 9
    "byte flags;\n"                                        // 10
    "struct point { int x, y; } origin;\n"                 // 11
    "struct point;\n"                                      // 12
    "void (*handler)(int);\n"                              // 13
    "int prototype(int a);\n"                              // 14
    "/* int commented(void) { } */\n"                      // 15
    "static int add(int a, int b)\n"                       // 16
    "{\n"                                                  // 17
    "  int inside = a + b; /* { */\n"                      // 18
    "  if (a) { return 1; }\n"                             // 19
    "  return inside + '}';\n"                             // 20
    "}\n"                                                  // 21
    "void timer0_isr(void) __interrupt(1) __using(2) {\n"  // 22
    "  counter++;\n"                                       // 23
    "}\n"                                                  // 24
    "char *name(const char *s) { return \"{\"; }\n"        // 25
    "int last;\n"                                          // 26
    "void main(void)\n"                                    // 27
    "{\n"                                                  // 28
    "  while (1) { }\n"                                    // 29
    "}\n";                                                 // 30

}  // namespace

TEST(Symbols, AssemblerLabelsAreNamesWithColonAtLineStart) {
  std::string t = kAsm;
  EXPECT_EQ(Describe(FindLabels(t, SourceLang::Asm), t), "main@10 loop@12 wait_1@14 .equal@16");
}

TEST(Symbols, AssemblerVariablesAreEquates) {
  std::string t = kAsm;
  EXPECT_EQ(Describe(FindVariables(t, SourceLang::Asm), t),
            "LED@3 DELAY@4 local@5 COUNT@6 LIMIT@7 Speed@8");
}

// The prototype and the commented-out function are no definitions. Words between the parameter
// list and the body, as on timer0_isr, do not hide a function, nor does a pointer as return type.
TEST(Symbols, CLabelsAreFunctionDefinitions) {
  std::string t = kC;
  EXPECT_EQ(Describe(FindLabels(t, SourceLang::C), t), "add@16 timer0_isr@22 name@25 main@27");
}

TEST(Symbols, CVariablesAreFileLevelDefinitions) {
  std::string t = kC;
  EXPECT_EQ(Describe(FindVariables(t, SourceLang::C), t),
            "P0x@4 LED@5 counter@6 ptr@6 buf@6 table@7 flags@10 origin@11 handler@13 last@26");
}

TEST(Symbols, SmallCases) {
  struct Case {
    const char* text;
    const char* labels;
    const char* variables;
  };
  // Braces after extern "C" do not end file level, so "a" counts, but a function body does, even
  // one never closed. A comma or semicolon inside an initialiser or string separates nothing: "int
  // a[] = {1, 2}, b;" gives just a and b. The body of an __asm block is passed over.
  const Case cases[] = {
      {"", "", ""},
      {"int x", "", ""},  // no ';' at the end: not a declaration yet
      {"extern \"C\" {\nint a;\nvoid f(void) {}\n}\nint b;\n", "f@3", "a@2 b@5"},
      {"int f(void) { { { } } } int g;", "f@1", "g@1"},
      {"int a[] = {1, 2}, b;\nvoid g(void) {}", "g@2", "a@1 b@1"},
      {"enum { RED, GREEN } colour;", "", "colour@1"},
      {"__code const char *const msgs[] = { \"a;b\", \"}\" };", "", "msgs@1"},
      {"sfr at 0x80 P0;\nsbit at 0x90 P1_0;", "", "P0@1 P1_0@2"},
      {"int f(void);\nint (*g(void))(int) { return 0; }", "g@2", ""},
      {"unterminated(void) { int x;", "unterminated@1", ""},
      {"__asm\n nop\n__endasm;\nint v;", "", "v@4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One string serves the finder and Describe, since the positions are offsets into it.
    std::string t = c.text;
    EXPECT_EQ(Describe(FindLabels(t, SourceLang::C), t), c.labels);
    EXPECT_EQ(Describe(FindVariables(t, SourceLang::C), t), c.variables);
  }
}

TEST(Symbols, AssemblerEdgeCases) {
  struct Case {
    const char* text;
    const char* labels;
    const char* variables;
  };
  const Case cases[] = {
      {"", "", ""},
      {"a:", "a@1", ""},                            // last line without a line end
      {"x=1\r\ny:\r\n", "y@2", "x@1"},              // CR LF line ends
      {"label : nop", "", ""},                      // blank before ':' is no label
      {"\t.equ\n.equ =5\n", "", ""},                // directive without a name
      {"1st: nop\n$ok: nop", "$ok@2", ""},
      {"name.equal 4\nfoo .equx 3\n", "", ""},       // only whole directive words count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    EXPECT_EQ(Describe(FindLabels(t, SourceLang::Asm), t), c.labels);
    EXPECT_EQ(Describe(FindVariables(t, SourceLang::Asm), t), c.variables);
  }
}
