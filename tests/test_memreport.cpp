// The size report on real memory summaries: C programs linked by sdcc and assembler
// programs linked by sdld with the target's flags, images that fit and images too large
// for the part, each figure checked against what the program declares and what the
// image holds; then hostile and hand-made summaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/intelhex.h"
#include "core/memreport.h"
#include "core/targets.h"
#include "support/gui.h"

namespace {

// Runs `line` through the shell in `dir`; true when it exits with 0.
bool ShellOk(const std::string& dir, const std::string& line) {
  return system(("cd " + ShellQuote(dir) + " && { " + line + " ; } >/dev/null 2>&1").c_str()) == 0;
}

TargetSettings Part(const char* name, unsigned stack_reserve = 16) {
  TargetSettings t;
  t.part = name;
  t.stack_reserve = stack_reserve;
  return t;
}

// Compiles and links `source` (written as <dir>/<name>.c) as one image for the target;
// the exit status of sdcc, which fails where its linker finds the image too large.
bool BuildC(const TempDir& tmp, const std::string& name, const std::string& source,
            const TargetSettings& t) {
  WriteFile(tmp / (name + ".c"), source);
  return ShellOk(tmp.path(), "sdcc " + JoinWords(TargetLinkFlags(t)) + " " + ShellQuote(name + ".c"));
}

bool BuildAsm(const TempDir& tmp, const std::string& name, const std::string& source,
              const TargetSettings& t) {
  WriteFile(tmp / (name + ".asm"), source);
  return ShellOk(tmp.path(), "sdas8051 -plosgff " + ShellQuote(name + ".asm")) &&
         ShellOk(tmp.path(), "sdld -n -i -M " + JoinWords(TargetSdldFlags(t)) + " " + name + ".ihx " +
                             name + ".rel");
}

MemUse Read(const std::string& mem) {
  MemUse use;
  std::string error;
  EXPECT_TRUE(ReadMemReport(mem, &use, &error)) << error << "\n" << ReadFile(mem);
  return use;
}

// The data bytes of an image: what the program memory holds, counted apart from the
// linker's summary.
size_t ImageBytes(const std::string& ihx) { return CheckIntelHex(ReadFile(ihx)).bytes; }

const char kSmallC[] =
    "#include <8052.h>\n"
    "unsigned char buf[7];\n"
    "__xdata unsigned char xb[20];\n"
    "void main(void) {\n"
    "  unsigned char i;\n"
    "  for (i = 0; i < 7; i++) buf[i] = i;\n"
    "  xb[3] = buf[2];\n"
    "  while (1) P1 = buf[P2 & 7];\n"
    "}\n";

// A table of 9 KB in program memory: more than an 8 KB part holds.
std::string NineKilobyteTable() {
  std::string s = "#include <8052.h>\nconst unsigned char tab[9216] = {";
  for (int i = 0; i < 9216; ++i) s += std::to_string(i % 251) + (i + 1 < 9216 ? "," : "");
  return s + "};\nunsigned int k;\nvoid main(void) { while (1) { P1 = tab[k++]; if (k >= 9216) k = 0; } }\n";
}

}  // namespace

// A C program on a part with external RAM: register bank 0 and the 7 bytes of `buf` in
// internal RAM, the rest of it the stack's, 20 bytes of external RAM, and program memory
// as many bytes as the image holds.
TEST(MemReport, SmallCProgramFits) {
  TempDir tmp("qw-mem");
  const TargetSettings t = Part("STC89C52RC");
  ASSERT_TRUE(BuildC(tmp, "small", kSmallC, t)) << ReadFile(tmp / "small.mem");
  const MemUse use = Read(tmp / "small.mem");
  EXPECT_EQ(use.code, ImageBytes(tmp / "small.ihx"));
  EXPECT_EQ(use.iram, 8u + 7u);
  EXPECT_EQ(use.iram_end, 0x0Fu);
  EXPECT_EQ(use.xram, 20u);
  ASSERT_TRUE(use.stack_known);
  EXPECT_EQ(use.stack_start, 0x0Fu);
  EXPECT_EQ(use.stack_free, 256u - 15u);
  EXPECT_TRUE(use.errors.empty());
  const std::string code = std::to_string(use.code);
  const std::string percent = std::to_string((use.code * 100 + 4096) / 8192);
  EXPECT_EQ(SizeLine(use, t), "Code " + code + " von 8192 Byte (" + percent +
                                  " %), interner RAM 15 von 256, externer RAM 20 von 256, Stack "
                                  "241 Byte frei");
  EXPECT_TRUE(SizeProblems(use, t).empty());
  // The summary states the same figures in its own words.
  const std::string mem = ReadFile(tmp / "small.mem");
  EXPECT_NE(mem.find("with 241 bytes available"), std::string::npos) << mem;
  EXPECT_NE(mem.find(" " + code + "     8192"), std::string::npos) << mem;
}

// The reserve is checked against the linker's figure, which it does not change.
TEST(MemReport, StackBelowTheReserve) {
  TempDir tmp("qw-mem");
  const TargetSettings t = Part("STC89C52RC", 250);
  ASSERT_TRUE(BuildC(tmp, "small", kSmallC, t));
  const MemUse use = Read(tmp / "small.mem");
  EXPECT_EQ(use.stack_free, 241u);
  EXPECT_EQ(SizeProblems(use, t),
            std::vector<std::string>{"Stack zu klein: 241 Byte frei, reserviert sind 250 Byte"});
}

// Each limit of the target, exceeded by a real image: the linker refuses the image, and
// the summary it still writes names the figure the report then holds against the part.
TEST(MemReport, ImagesTooLargeForThePart) {
  struct Case {
    const char* what;
    const char* part;
    std::string source;
    std::vector<std::string> problems;  // "%" stands for the code size the summary states
  } cases[] = {
      {"a 9 KB table for an 8 KB part", "8052", NineKilobyteTable(),
       {"Code zu groß: % Byte, der Programmspeicher des 8052 hat 8192 Byte"}},
      {"300 bytes of external RAM on a part with 256", "STC89C52RC",
       "__xdata unsigned char big[300];\nvoid main(void) { big[299] = 1; while (1); }\n",
       {"Externer RAM zu klein: 300 Byte belegt, der externe RAM des STC89C52RC hat 256 Byte"}},
      {"external RAM on a part without", "AT89S52",
       "__xdata unsigned char x[4];\nvoid main(void) { x[1] = 1; while (1); }\n",
       {"Externer RAM fehlt: 4 Byte belegt, der AT89S52 hat keinen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp("qw-mem");
    const TargetSettings t = Part(c.part);
    EXPECT_FALSE(BuildC(tmp, "big", c.source, t)) << "the linker let it pass";
    const MemUse use = Read(tmp / "big.mem");
    EXPECT_FALSE(use.errors.empty()) << ReadFile(tmp / "big.mem");
    std::vector<std::string> want;
    for (std::string p : c.problems) {
      const size_t at = p.find('%');
      if (at != std::string::npos) p.replace(at, 1, std::to_string(use.code));
      want.push_back(p);
    }
    EXPECT_EQ(SizeProblems(use, t), want) << ReadFile(tmp / "big.mem");
  }
  // The table alone is 9216 bytes; the summary's figure is the whole image.
  TempDir tmp("qw-mem");
  BuildC(tmp, "big", NineKilobyteTable(), Part("8052"));
  const MemUse use = Read(tmp / "big.mem");
  EXPECT_GT(use.code, 9216u);
  EXPECT_NE(ReadFile(tmp / "big.mem").find(" " + std::to_string(use.code) + "     8192"),
            std::string::npos);
}

// 200 bytes of idata on a part with 128 bytes of internal RAM.
TEST(MemReport, InternalRamTooSmall) {
  TempDir tmp("qw-mem");
  const TargetSettings t = Part("AT89S51");
  EXPECT_FALSE(BuildC(tmp, "ibig",
                      "__idata unsigned char b[200];\nvoid main(void) { b[199] = 1; while (1); }\n", t));
  // The linker places the register bank and gives the stack the rest; the 200 bytes it
  // could not place are in its complaint only, and count all the same.
  const MemUse use = Read(tmp / "ibig.mem");
  EXPECT_EQ(use.iram, 8u);
  EXPECT_EQ(use.iram_unplaced, 200u);
  EXPECT_EQ(SizeProblems(use, t), std::vector<std::string>{"Interner RAM zu klein: 208 Byte belegt, "
                                                           "der RAM des AT89S51 hat 128 Byte"})
      << ReadFile(tmp / "ibig.mem");
  EXPECT_NE(SizeLine(use, t).find(", interner RAM 208 von 128, "), std::string::npos);
}

// Assembler programs linked by sdld with -M: with a stack area of their own, and without
// one, where the linker cannot say where the stack is.
TEST(MemReport, AssemblerPrograms) {
  const TargetSettings t = Part("AT89S52");
  {
    TempDir tmp("qw-mem");
    ASSERT_TRUE(BuildAsm(tmp, "stk",
                         "\t.area CSEG (ABS,CODE)\n"
                         "\t.org 0\n"
                         "\tmov sp,#__start__stack-1\n"
                         "loop:\tmov p1,#0x55\n"
                         "\tsjmp loop\n"
                         "\t.area DSEG (DATA)\n"
                         "var:\t.ds 3\n"
                         "\t.area SSEG\n"
                         "__start__stack:\n"
                         "\t.ds 1\n",
                         t));
    const MemUse use = Read(tmp / "stk.mem");
    EXPECT_EQ(use.code, ImageBytes(tmp / "stk.ihx"));
    EXPECT_EQ(use.code, 8u);
    EXPECT_EQ(use.iram, 3u);
    EXPECT_EQ(use.xram, 0u);
    ASSERT_TRUE(use.stack_known);
    EXPECT_EQ(use.stack_free, 253u);
    EXPECT_EQ(SizeLine(use, t),
              "Code 8 von 8192 Byte (0 %), interner RAM 3 von 256, externer RAM 0 von 0, Stack 253 "
              "Byte frei");
  }
  {
    // Code at two absolute places: the summary counts the bytes, not the span.
    TempDir tmp("qw-mem");
    TargetSettings custom = Part(kCustomPart);
    custom.code_size = 4096;
    custom.xram_size = 64;
    ASSERT_TRUE(BuildAsm(tmp, "gap",
                         "\t.area CSEG (ABS,CODE)\n"
                         "\t.org 0\n"
                         "\tljmp start\n"
                         "\t.org 0x100\n"
                         "start:\tmov p1,#0x55\n"
                         "\tsjmp start\n"
                         "\t.area XSEG (XDATA)\n"
                         "xv:\t.ds 10\n",
                         custom));
    const MemUse use = Read(tmp / "gap.mem");
    EXPECT_EQ(use.code, 8u);
    EXPECT_EQ(use.code, ImageBytes(tmp / "gap.ihx"));
    EXPECT_EQ(use.xram, 10u);
    EXPECT_FALSE(use.stack_known);
    EXPECT_EQ(SizeLine(use, custom),
              "Code 8 von 4096 Byte (0 %), interner RAM 0 von 256, externer RAM 10 von 64, Stack "
              "unbekannt");
    // Without a known stack there is no stack to hold against the reserve.
    EXPECT_TRUE(SizeProblems(use, custom).empty());
  }
}

// Summaries from builds that did not tell the linker the part's size (a makefile of the
// user's): the stack's share above the part's internal RAM does not count, and data
// there is reported by its address.
TEST(MemReport, LinkerAssumedMoreInternalRam) {
  std::string mem =
      "Internal RAM layout:\n"
      "      0 1 2 3 4 5 6 7 8 9 A B C D E F\n"
      "0x00:|0|0|0|0|0|0|0|0|a|S|S|S|S|S|S|S|\n";
  for (int row = 1; row < 16; ++row) {
    char head[8];
    snprintf(head, sizeof head, "0x%x0:", row);
    mem += head;
    for (int i = 0; i < 16; ++i) mem += row == 0xC && i < 6 ? "|I" : "|S";
    mem += "|\n";
  }
  mem +=
      "0-3:Reg Banks, T:Bit regs, a-z:Data, B:Bits, Q:Overlay, I:iData, S:Stack, A:Absolute\n\n"
      "Stack starts at: 0x09 (sp set to 0x08) with 241 bytes available.\n"
      "No spare internal RAM space left.\n\n"
      "Other memory:\n"
      "   Name             Start    End      Size     Max     \n"
      "   ---------------- -------- -------- -------- --------\n"
      "   PAGED EXT. RAM                         0      256   \n"
      "   EXTERNAL RAM                           0    65536   \n"
      "   ROM/EPROM/FLASH  0x0000   0x006d     110    65536   \n";
  MemUse use;
  ASSERT_TRUE(ParseMemReport(mem, &use));
  EXPECT_EQ(use.iram, 15u);
  EXPECT_EQ(use.iram_end, 0xC6u);
  const TargetSettings t = Part("8051");
  EXPECT_EQ(StackFreeOn(use, t), 128u - 9u);
  EXPECT_EQ(SizeLine(use, t),
            "Code 110 von 4096 Byte (3 %), interner RAM 15 von 128, externer RAM 0 von 0, Stack 119 "
            "Byte frei");
  EXPECT_EQ(SizeProblems(use, t),
            std::vector<std::string>{
                "Interner RAM zu klein: belegt bis Adresse 0xC5, der RAM des 8051 hat 128 Byte"});
  // The same with CR line ends reads the same.
  std::string crlf;
  for (char c : mem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  MemUse again;
  ASSERT_TRUE(ParseMemReport(crlf, &again));
  EXPECT_EQ(again.iram, use.iram);
  EXPECT_EQ(again.code, use.code);
  EXPECT_EQ(again.stack_free, use.stack_free);
}

// Files that are not a memory summary, or are cut short, are refused and crash nothing.
TEST(MemReport, HostileFiles) {
  const char* texts[] = {
      "",
      "Internal RAM layout:\n",
      "   ROM/EPROM/FLASH  0x0000   0x006d     110    65536   \n",
      "Internal RAM layout:\n0x00:|0|0|\n   ROM/EPROM/FLASH  0x0000 0x006d\n",
      "Internal RAM layout:\n   ROM/EPROM/FLASH  0x0000   0x006d  99999999999999999999  65536\n",
      "\x01\x02\xff garbage\n",
  };
  for (const char* text : texts) {
    MemUse use;
    EXPECT_FALSE(ParseMemReport(text, &use)) << text;
  }
  // Odd rows and numbers are skipped, the rest is read.
  MemUse use;
  ASSERT_TRUE(ParseMemReport(
      "Internal RAM layout:\n0xZZ:|a|a|\n0x00:|a\n0x10:|a|b|\nStack starts at: nonsense\n"
      "   ROM/EPROM/FLASH  0x0000   0x006d     12    65536   \n",
      &use));
  EXPECT_EQ(use.iram, 2u);
  EXPECT_EQ(use.iram_end, 0x12u);
  EXPECT_FALSE(use.stack_known);
  EXPECT_EQ(use.code, 12u);

  TempDir tmp("qw-mem");
  std::string error;
  EXPECT_FALSE(ReadMemReport(tmp / "none.mem", &use, &error));
  EXPECT_EQ(error, "Speicherübersicht --" + tmp / "none.mem" + "-- fehlt");
  WriteFile(tmp / "x.mem", "hello\n");
  EXPECT_FALSE(ReadMemReport(tmp / "x.mem", &use, &error));
  EXPECT_EQ(error, "Datei --" + tmp / "x.mem" + "-- ist keine Speicherübersicht des Linkers");
}
