// Completion candidates and the case of keywords per file kind; the upper-case names for C
// are compiled with the installed SDCC. Also the indentation a new line takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/completion.h"
#include "core/indent.h"
#include "core/keywords.h"
#include "support/gui.h"

namespace {

std::vector<std::string> Words(const std::vector<Completion>& c) {
  std::vector<std::string> w;
  for (const Completion& x : c) w.push_back(x.word);
  return w;
}

}  // namespace

TEST(Completion, CInTheCaseOfSdccsHeaders) {
  // The word typed so far, in any case: TMOD as <8051.h> declares it.
  for (const char* prefix : {"tm", "TM", "Tm"}) {
    const std::vector<Completion> c = CompletionsFor(prefix, "void main(void) {}\n", SourceLang::C,
                                                     AsmCase::Lower, Sfr8052());
    EXPECT_EQ(Words(c), std::vector<std::string>{"TMOD"}) << prefix;
  }
  // SDCC compiles what the completion gives.
  TempDir tmp("qw-compl");
  WriteFile(tmp / "t.c", "#include <8052.h>\nvoid main(void) {\n  " +
                             Words(CompletionsFor("tm", "", SourceLang::C, AsmCase::Lower, Sfr8052()))[0] +
                             " = 0x01;\n  " +
                             Words(CompletionsFor("tr", "", SourceLang::C, AsmCase::Lower, Sfr8052()))[0] +
                             " = 1;\n}\n");
  EXPECT_TRUE(RunIn(tmp.path(), "sdcc -mmcs51 -c t.c")) << ReadFile(tmp / "t.c");

  struct Case {
    const char* prefix;
    std::vector<std::string> words;
  } cases[] = {
      {"p1_", {"P1_0", "P1_1", "P1_2", "P1_3", "P1_4", "P1_5", "P1_6", "P1_7"}},
      {"__in", {"__interrupt"}},
      {"__bd", {}},  // the highlighter knows it, SDCC does not
      {"t1_", {"T1_CT", "T1_GATE", "T1_M0", "T1_M1"}},
      {"wh", {"while"}},
      {"djn", {}},  // no mnemonics in C
      {"xyz", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Words(CompletionsFor(c.prefix, "", SourceLang::C, AsmCase::Lower, Sfr8052())), c.words)
        << c.prefix;
  EXPECT_TRUE(CompletionsFor("et2", "", SourceLang::C, AsmCase::Lower, Sfr8051()).empty());
}

TEST(Completion, TheDocumentsWordsFirst) {
  const std::string c_text =
      "__sfr __at (0x89) TMOD;\n"
      "unsigned char tmp, tmax;\n"
      "void tmain(void) {}\n";
  const std::vector<Completion> c =
      CompletionsFor("tm", c_text, SourceLang::C, AsmCase::Lower, Sfr8052());
  // Labels (functions), then variables sorted, then keywords; TMOD only once.
  EXPECT_EQ(Words(c), (std::vector<std::string>{"tmain", "tmax", "TMOD", "tmp"}));
  EXPECT_EQ(c[0].kind, Completion::Kind::Label);
  EXPECT_EQ(c[2].kind, Completion::Kind::Variable);

  const std::string asm_text =
      "tmloop:\tdjnz\tr7,tmloop\n"
      "TMAX\t=\t10\n";
  EXPECT_EQ(Words(CompletionsFor("tm", asm_text, SourceLang::Asm, AsmCase::Lower, Sfr8052())),
            (std::vector<std::string>{"tmloop", "TMAX", "tmod"}));
  EXPECT_EQ(Words(CompletionsFor("tm", asm_text, SourceLang::Asm, AsmCase::Upper, Sfr8052())),
            (std::vector<std::string>{"tmloop", "TMAX", "TMOD"}));
}

TEST(Completion, AssemblerGroups) {
  struct Case {
    const char* prefix;
    AsmCase c;
    std::vector<std::string> words;
  } cases[] = {
      {"dj", AsmCase::Lower, {"djnz"}},
      {"DJ", AsmCase::Lower, {"djnz"}},
      {"r", AsmCase::Upper, {"RET", "RETI", "RL", "RLC", "RR", "RRC", "R0", "R1", "R2", "R3", "R4",
                             "R5", "R6", "R7", "RCAP2H", "RCAP2L", "RB8", "RCLK", "REN", "RI",
                             "RS0", "RS1", "RXD"}},
      {".a", AsmCase::Lower, {".area", ".ascii", ".ascis"}},
      {"c_", AsmCase::Lower, {}},  // C_T2 is SDCC's name; the assembler knows none
      {"t2", AsmCase::Lower, {"t2con"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Words(CompletionsFor(c.prefix, "", SourceLang::Asm, c.c, Sfr8052())), c.words) << c.prefix;
}

TEST(Completion, KeywordInTheCaseOfTheFileKind) {
  struct Case {
    const char* word;
    SourceLang lang;
    AsmCase c;
    const char* want;
  } cases[] = {
      {"tmod", SourceLang::C, AsmCase::Lower, "TMOD"},
      {"p1_0", SourceLang::C, AsmCase::Lower, "P1_0"},
      {"cp_rl2", SourceLang::C, AsmCase::Lower, "CP_RL2"},
      {"rd", SourceLang::C, AsmCase::Lower, "RD"},
      {"t1_gate", SourceLang::C, AsmCase::Lower, "T1_GATE"},
      {"__interrupt", SourceLang::C, AsmCase::Upper, "__interrupt"},
      {"while", SourceLang::C, AsmCase::Upper, "while"},
      {"t2ex", SourceLang::C, AsmCase::Lower, "t2ex"},  // SDCC's headers do not declare it
      {"tmod", SourceLang::Asm, AsmCase::Upper, "TMOD"},
      {"MOV", SourceLang::Asm, AsmCase::Lower, "mov"},
      {".area", SourceLang::Asm, AsmCase::Upper, ".AREA"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeywordInCase(c.word, c.lang, c.c, Sfr8052()), c.want) << c.word;

  // Every register and bit word of the highlighter that the C case changes is a name
  // SDCC's header declares: a C file using them all compiles.
  std::string uses;
  for (const char* const* list : {code_sfr, code_sbit}) {
    const size_t n = list == code_sfr ? 49 : 85;
    for (size_t i = 0; i < n; ++i) {
      const std::string w = KeywordInCase(list[i], SourceLang::C, AsmCase::Lower, Sfr8052());
      if (w != list[i]) uses += "  x += " + w + ";\n";
    }
  }
  EXPECT_GT(uses.size(), 1000u);
  TempDir tmp("qw-compl");
  WriteFile(tmp / "all.c", "#include <8052.h>\nunsigned char x;\nvoid main(void) {\n" + uses + "}\n");
  EXPECT_TRUE(RunIn(tmp.path(), "sdcc -mmcs51 -c all.c")) << uses;
}

TEST(Indent, LeadingWhitespaceAsTheLineHasIt) {
  struct Case {
    const char* line;
    const char* indent;
  } cases[] = {
      {"\t\tmov\ta,b", "\t\t"}, {"    x = 1;", "    "}, {" \t x", " \t "}, {"label:", ""},
      {"", ""},                 {"   ", "   "},         {"  \n  y", "  "},  {"\t\r\n", "\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingWhitespace(c.line), c.indent) << c.line;
}
