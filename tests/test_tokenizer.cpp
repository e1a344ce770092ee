// The tokenizer and line styler on plain arrays, and the quarzwerk-style tool built on it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/tokenizer.h"
#include "support/gui.h"

namespace {

// Feeds text to a tokenizer and a line styler and compares the words they cut, and the style
// letter they give each byte, with tables of expected results. Styler cases go through a helper
// that calls style_parse, while siMod carries an open block comment from one run to the next, so a
// test has to set it before its first run. GetToken is checked separately, for the word it writes
// and the count by which a caller moves on. The last tests start the built command-line tool
// through a shell and check its output, error text and exit status.
struct StyleCase {
  const char* name;
  // 1 is assembler, 2 is C and 3 a header, which the cases style by assembler rules; 0 stands for
  // an unknown kind.
  int kind;
  int highlight;
  // 1 means that the run starts inside a block comment left open by an earlier one.
  int siModBefore;
  char fill;  // every letter before the call
  std::string text;
  // One letter per byte of `text`, so both strings must have the same length; a two-byte line end
  // takes two letters.
  std::string letters;
  int siModAfter;
};

// Runs style_parse over heap copies of exactly the run's size (text plus its NUL), so
// that AddressSanitizer reports any read past the NUL or write past the letters.
std::string Style(const std::string& text, char fill, int kind, int highlight) {
  const size_t n = text.size();
  std::unique_ptr<char[]> t(new char[n + 1]);
  memcpy(t.get(), text.data(), n);
  t[n] = '\0';
  std::unique_ptr<char[]> s(new char[n ? n : 1]);
  memset(s.get(), fill, n);
  // The length leaves out the NUL, though the text has one right behind it.
  style_parse(t.get(), s.get(), static_cast<int>(n), kind, highlight);
  // The letters have no NUL after them, so the string is built from the length.
  return std::string(s.get(), n);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(Tokenizer, StylesRuns) {
  // 256 characters are the longest word cut in one piece, so whatever follows this string is
  // looked up as a word of its own: "mov" behind it still gets "JJJ".
  const std::string s256x = Repeat('x', 256);
  // How to read a case: in "loop:  MOV A,#20h ; load" the label, colon and two blanks give seven
  // 'A', MOV "JJJ", the blank 'A', the register 'H', the comma 'A', #20h "KKKK", the blank 'A' and
  // the comment six 'C', 24 letters for 24 bytes. Elsewhere 'I' marks a bit name, 'F' a directive
  // or a word like int, 'G' a word like __sfr, and 'E' a preprocessor word or '#' without a digit.
  const std::vector<StyleCase> cases = {
      // kind hl siMod fill text letters siModAfter
      {"asm label, mnemonic, register, immediate, comment", 1, 1, 0, 'A',
       "loop:  MOV A,#20h ; load", "AAAAAAAJJJAHAKKKKACCCCCC", 0},
      {"asm indirect operands split at '+'", 1, 1, 0, 'A', "movc a,@a+dptr", "JJJJAHAHHAHHHH", 0},
      {"asm bit name", 1, 1, 0, 'A', "setb P1_0", "JJJJAIIII", 0},
      {"asm dotted bit is no word of a list", 1, 1, 0, 'A', "setb p1.0", "JJJJAAAAA", 0},
      {"asm directive", 1, 1, 0, 'A', ".area CSEG (CODE)", "FFFFFAAAAAAAAAAAA", 0},
      {"asm minus ends a word", 1, 1, 0, 'A', "djnz r7,-5", "JJJJAHHAAK", 0},
      {"asm '#' word without digit", 1, 1, 0, 'A', "mov dptr,#table", "JJJAHHHHAEEEEEE", 0},
      {"asm ';*' comment stops before '/'", 1, 1, 0, 'A', ";* box */ mov", "CCCCCCCCAAJJJ", 0},
      {"C division is no comment, '//' is", 2, 1, 0, 'A', "x = a/b; // ok",
       "AAAAAAAAACCCCC", 0},
      {"C closed block comment", 2, 1, 0, 'A', "int x; /* c */ int", "FFFAAAACCCCCCCAFFF", 0},
      {"C include", 2, 1, 0, 'A', "#include <reg51.h>", "EEEEEEEEAAAAAAAAAA", 0},
      {"C define with hex number", 2, 1, 0, 'A', "#define N 0x10", "EEEEEEEAAAKKKK", 0},
      {"C sfr declaration", 2, 1, 0, 'A', "__sfr __at (0x80) P0;", "GGGGGAGGGGAAKKKKAAHHA", 0},
      {"C '/*/' is a complete comment", 2, 1, 0, 'A', "a /*/ b", "HACCCAH", 0},
      {"C block comment open at end of run", 2, 1, 0, 'A', "a /* b", "HACCCA", 1},
      {"header follows assembler rules", 3, 1, 0, 'A', "int a; // x", "FFFAHCCCCCC", 0},

      // ';' by kind.
      {"C ';' is a separator", 2, 1, 0, 'A', "a;b", "HAH", 0},
      {"asm ';' opens a comment", 1, 1, 0, 'A', "a;b", "HCC", 0},
      {"header ';' opens a comment", 3, 1, 0, 'A', "a;b", "HCC", 0},
      {"unknown kind ';' opens a comment", 0, 1, 0, 'A', "a;b", "HCC", 0},
      {"asm ';' inside a word opens a comment", 1, 1, 0, 'A', "mov a;x", "JJJAHCC", 0},

      // Block-comment state carried in from an earlier run.
      {"open comment: words untouched, separators 'C'", 1, 1, 1, 'A', "mov a,b", "AAACACA", 1},
      {"open comment closed by a later block comment", 1, 1, 1, 'A', "x */ y /**/ mov",
       "ACAACACCCCCAJJJ", 0},
      {"open comment: '*/' met by the word scan does not close it", 1, 1, 1, 'A', "*/ mov",
       "AACAAA", 1},
      {"open comment: lone '/' gets 'C'", 2, 1, 1, 'A', "a / b", "ACCCA", 1},
      {"open comment: ';' comment works as usual", 1, 1, 1, 'D', "a ;x\nb", "DCCCCD", 1},

      // Letters already 'C' survive the word scan.
      {"words keep 'C', separators rewritten", 1, 1, 0, 'C', " mov a,b", "ACCCACAC", 0},

      // The last letter of a run that a comment runs into.
      {"run ends right after '/*'", 1, 1, 0, 'D', "x /*", "AACD", 1},
      {"run ends right after '/*' in C", 2, 1, 0, 'D', "/*", "CD", 1},
      {"';*' comment to end of run keeps last letter", 1, 1, 0, 'D', ";* ab", "CCCCD", 0},
      {"';*' comment stops before newline", 1, 1, 0, 'A', ";* a\nmov", "CCCCAJJJ", 0},
      {"'//' comment to end of run is all 'C'", 2, 1, 0, 'D', "// ab", "CCCCC", 0},
      {"'//' comment stops before newline", 2, 1, 0, 'A', "// x\nint", "CCCCAFFF", 0},
      {"';/' comment", 1, 1, 0, 'D', ";/ x\nb", "CCCCAH", 0},
      {"block comment over lines", 2, 1, 0, 'A', "/* a\n b */ int", "CCCCCCCCCCAFFF", 0},
      {"'/**/' is a complete comment", 2, 1, 0, 'A', "/**/ a", "CCCCAH", 0},

      // Words.
      {"carriage return belongs to the word", 1, 1, 0, 'A', "mov\r", "AAAA", 0},
      {"carriage return before newline", 1, 1, 0, 'A', "mov\r\nmov", "AAAAAJJJ", 0},
      {"300 letters: words of 256 and 44", 1, 1, 0, 'A', Repeat('a', 300), Repeat('A', 300), 0},
      {"long run cut after 256, rest looked up alone", 1, 1, 0, 'A', s256x + "mov",
       Repeat('A', 256) + "JJJ", 0},
      {"long run cut after 256, rest is a number", 1, 1, 0, 'A', s256x + "#1",
       Repeat('A', 256) + "KK", 0},
      {"upper case looked up lower-cased", 1, 1, 0, 'A', "PUSH ACC", "JJJJAHHH", 0},
      {"hex numbers start with a digit", 1, 1, 0, 'A', "0x1F 0FFh FFh", "KKKKAKKKKAAAA", 0},
      {"'#' with digit, '#' with letter", 1, 1, 0, 'A', "#1 #a", "KKAEE", 0},
      {"dotted word not a directive goes to the chain", 1, 1, 0, 'A', ".foo .MODULE",
       "AAAAAFFFFFFF", 0},
      {"quotes are word characters", 2, 1, 0, 'A', "\"mov\" \" mov \"", "AAAAAAAAJJJAA", 0},
      {"'/' inside a word opens no comment", 1, 1, 0, 'A', "a/*b", "AAAA", 0},
      {"C keyword from the compiler", 2, 1, 0, 'A', "__interrupt(1) __using", "GGGGGGGGGGGAKAAGGGGGGG",
       0},

      // One-character runs.
      {"lone '/' in assembler", 1, 1, 0, 'D', "/", "A", 0},
      {"lone '/' in C", 2, 1, 0, 'D', "/", "A", 0},
      {"lone ';' in assembler", 1, 1, 0, 'D', ";", "C", 0},
      {"lone ';' in C", 2, 1, 0, 'D', ";", "A", 0},
      {"lone '#'", 1, 1, 0, 'D', "#", "E", 0},
      {"lone '-'", 1, 1, 0, 'D', "-", "A", 0},

      // Highlighting off.
      {"highlighting off: asm line all 'A'", 1, 0, 0, 'A', "loop:  MOV A,#20h ; load",
       Repeat('A', 24), 0},
      {"highlighting off: block comment not recognised", 2, 0, 0, 'A', "int x; /* c */ int",
       Repeat('A', 18), 0},
      {"highlighting off: rewrites other letters", 1, 0, 0, 'D', "setb P1_0 ;x",
       Repeat('A', 12), 0},
      {"highlighting off, comment open: words untouched", 1, 0, 1, 'D', "mov a", "DDDAD", 1},
  };

  for (const StyleCase& c : cases) {
    // Set for every case, since the one before may have left a comment open; this keeps the cases
    // independent of their order.
    siMod = c.siModBefore;
    EXPECT_EQ(Style(c.text, c.fill, c.kind, c.highlight), c.letters) << "case: " << c.name;
    // Must come after the call to Style above, which is what changes siMod.
    EXPECT_EQ(siMod, c.siModAfter) << "siMod after case: " << c.name;
  }
}

// With a length of zero or less, neither the letters nor the comment state may change, even though
// the text itself is not empty.
TEST(Tokenizer, LeavesEmptyRunsAlone) {
  for (int length : {0, -1, -100}) {
    char style[] = "DDD";
    // Starting from 1 makes a reset to 0 visible.
    siMod = 1;
    style_parse("/* a", style, length, 1, 1);
    EXPECT_STREQ(style, "DDD") << "length " << length;
    EXPECT_EQ(siMod, 1) << "length " << length;
  }
  // The loop ends with the comment still open; without this the state would leak into whatever
  // runs next in the process.
  siMod = 0;
}

// Follows one comment through four runs without touching siMod in between, so the order of the
// calls is part of the test.
TEST(Tokenizer, StatePassesFromOneRunToTheNext) {
  siMod = 0;
  EXPECT_EQ(Style("a /* b", 'A', 2, 1), "HACCCA");
  EXPECT_EQ(siMod, 1);
  // The next run, whatever its kind, starts inside the comment.
  EXPECT_EQ(Style("mov a */ x", 'A', 1, 1), "AAACACAACA");
  EXPECT_EQ(siMod, 1);
  EXPECT_EQ(Style("mov a /**/ x", 'A', 1, 1), "AAACACCCCCAA");
  EXPECT_EQ(siMod, 0);
  // With the comment closed, the same "mov a" that kept its fill before is now looked up, as
  // mnemonic and register.
  EXPECT_EQ(Style("mov a", 'A', 1, 1), "JJJAH");
}

namespace {

struct TokenCase {
  std::string name;
  // May hold NULs of its own; such cases are built with an explicit length, as a plain literal
  // would end at the first NUL.
  std::string text;  // the NUL after it is added
  std::string word;
  // Characters used up, not the length of `word`: at a NUL the word is empty but the count is
  // still 1.
  int count;
};

}  // namespace

TEST(Tokenizer, GetTokenCutsWords) {
  std::vector<TokenCase> cases = {
      {"plain word", "mov a", "mov", 3},
      {"lower-cased", "MoVX @DPTR", "movx", 4},
      {"only A..Z folded", "@[`{P1_0", "@[`{p1_0", 8},
      {"high bytes unchanged", "\xC4\xD6X\xE4", "\xC4\xD6x\xE4", 4},
      {"word characters", ".#@_*/\"'[]<>\r!&|", ".#@_*/\"'[]<>\r!&|", 16},
      {"exactly 255", Repeat('B', 255), Repeat('b', 255), 255},
      {"exactly 256", Repeat('B', 256), Repeat('b', 256), 256},
      {"cut after 256", Repeat('B', 300), Repeat('b', 256), 256},
      {"cut at 256 with separator later", Repeat('B', 257) + " x", Repeat('b', 256), 256},
      {"ends at the NUL", std::string("ab\0cd", 5), "ab", 2},
      {"NUL at the start", std::string("\0cd", 3), "", 1},
      {"empty text", "", "", 1},
  };
  // Each separator adds three cases: it is a word by itself, it ends the word before it without
  // being counted, and two in a row are not joined.
  for (char sep : std::string("\n \t,+-();=:")) {
    // Names the invisible separators, so that a failure message stays readable.
    std::string shown = sep == '\n' ? "newline" : sep == '\t' ? "tab" : std::string(1, sep);
    cases.push_back({"separator " + shown + " alone", std::string(1, sep) + "Ab",
                     std::string(1, sep), 1});
    cases.push_back({"separator " + shown + " ends a word", "Ab" + std::string(1, sep) + "cd",
                     "ab", 2});
    cases.push_back({"separator " + shown + " twice", std::string(2, sep), std::string(1, sep),
                     1});
  }

  for (const TokenCase& c : cases) {
    // Exact-size heap buffers: AddressSanitizer catches any access beyond them.
    std::unique_ptr<char[]> text(new char[c.text.size() + 1]);
    // Copies by size, not up to a NUL, so the bytes behind an embedded NUL are there as well.
    memcpy(text.get(), c.text.data(), c.text.size());
    text[c.text.size()] = '\0';
    // Room for the longest word, 256 characters, and its NUL.
    std::unique_ptr<char[]> buf(new char[257]);
    // A fill without NULs, so that a NUL found later can only come from GetToken.
    memset(buf.get(), '?', 257);
    int count = GetToken(buf.get(), text.get());
    EXPECT_EQ(count, c.count) << "case: " << c.name;
    // Stops the test here, because building a string from an unterminated buffer below would read
    // past its end.
    ASSERT_NE(memchr(buf.get(), '\0', 257), nullptr) << "unterminated word, case: " << c.name;
    EXPECT_EQ(std::string(buf.get()), c.word) << "case: " << c.name;
  }
}

// Walks a text as a caller would, adding each count to the position: 300 letters come as 256 and
// 44, then '+' and 'b' as 1 each, 302 in all.
TEST(Tokenizer, GetTokenWalksALongRunInPieces) {
  std::string text = Repeat('a', 300) + "+b";
  char buf[257];
  std::vector<int> counts;
  // The position moves only by the returned count, so a count of 0 would keep this loop from
  // ending.
  for (size_t pos = 0; pos < text.size();) {
    int k = GetToken(buf, text.c_str() + pos);
    counts.push_back(k);
    pos += static_cast<size_t>(k);
  }
  // The parentheses keep the macro from taking the commas in the braces as separators of its
  // arguments.
  EXPECT_EQ(counts, (std::vector<int>{256, 44, 1, 1}));
}

namespace {

struct ToolResult {
  int status = -1;  // exit status, -1 when the tool did not exit normally
  std::string out;
  std::string err;
};

// Runs quarzwerk-style with `args`, feeding `input` through a pipe.
ToolResult RunStyleTool(const std::string& args, const std::string& input) {
  TempDir dir("qwstyle");
  WriteFile(dir / "in", input);
  // The shell reads the input from one file and sends the error text to another, which leaves
  // standard output alone for popen. `args` goes in unquoted, so "1 2" arrives as two arguments
  // and "''" as a single empty one.
  std::string cmd = "'" QW_BINARY_DIR "/quarzwerk-style' " + args + " < '" + (dir / "in") +
                    "' 2> '" + (dir / "err") + "'";
  ToolResult r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) r.out.append(chunk, got);
  // Waits for the command to end, so the error file is complete when it is read below.
  int st = pclose(pipe);
  r.status = (st != -1 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
  r.err = ReadFile(dir / "err");
  return r;
}

}  // namespace

// The whole input is one run: the newlines in "mov a\n; x\n" get an 'A' each, giving ten letters,
// and the tool then ends its output with a newline of its own. Empty input therefore prints just
// that newline.
TEST(StyleTool, PrintsLettersOfStandardInput) {
  struct Case {
    const char* name;
    const char* args;
    std::string input;
    std::string out;
  } cases[] = {
      {"assembler line", "1", "loop:  MOV A,#20h ; load", "AAAAAAAJJJAHAKKKKACCCCCC\n"},
      {"two lines as assembler", "1", "mov a\n; x\n", "JJJAHACCCA\n"},
      {"two lines as C", "2", "mov a\n; x\n", "JJJAHAAAAA\n"},
      {"header", "3", "int a; // x", "FFFAHCCCCCC\n"},
      {"unknown kind", "0", "a;b", "HCC\n"},
      {"open block comment", "2", "a /* b", "HACCCA\n"},
      {"empty input", "1", "", "\n"},
  };
  for (const Case& c : cases) {
    ToolResult r = RunStyleTool(c.args, c.input);
    EXPECT_EQ(r.status, 0) << "case: " << c.name << ", stderr: " << r.err;
    EXPECT_EQ(r.out, c.out) << "case: " << c.name;
  }
}

// Only a single argument of exactly one digit from 0 to 3 is accepted, so "01" and "12" fail like
// a missing or a second argument.
TEST(StyleTool, RejectsBadKinds) {
  for (const char* args : {"", "4", "-1", "12", "x", "''", "1 2", "01"}) {
    ToolResult r = RunStyleTool(args, "mov a");
    // An exact 2 also tells a refusal from a tool that could not be started, for which the shell
    // reports other codes.
    EXPECT_EQ(r.status, 2) << "arguments: " << args;
    EXPECT_EQ(r.out, "") << "arguments: " << args;
    EXPECT_NE(r.err.find("usage"), std::string::npos) << "arguments: " << args;
  }
}
