// The parts table against the real tools: every part's sizes reach the linker through
// its flags, every simulator type is one s51 knows with the part's internal RAM; the
// flags, the project-file lines of the settings and the clock as the user types it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/memreport.h"
#include "core/targets.h"
#include "support/gui.h"

namespace {

// The braces make the redirection cover the whole line, while a command in it may still redirect
// its own output. The result is true only if the folder could be entered and the line ended with
// exit status 0.
bool ShellOk(const std::string& dir, const std::string& line) {
  return system(("cd " + ShellQuote(dir) + " && { " + line + " ; } >/dev/null 2>&1").c_str()) == 0;
}

// The "Max" column of the summary's line that starts with `name`.
unsigned long MaxOf(const std::string& mem, const std::string& name) {
  const size_t at = mem.find(name);
  // A missing row gives a number no part has as a size, so the comparison fails instead of the
  // test stopping here.
  if (at == std::string::npos) return ~0UL;
  // If this is the last line and has no line end, the count becomes huge and substr stops at the
  // end of the text.
  const std::string line = mem.substr(at, mem.find('\n', at) - at);
  const size_t last = line.find_last_not_of(' ');
  // The last word of the line without trailing blanks: a row ending in "0 8192  " gives 8192.
  // Without a blank before it, npos + 1 is 0 and the word starts at the beginning.
  const size_t start = line.find_last_of(' ', last) + 1;
  return std::stoul(line.substr(start, last + 1 - start));
}

// The other settings keep their defaults. The name is not checked, so the tests can also ask for
// parts that do not exist.
TargetSettings Settings(const std::string& part) {
  TargetSettings t;
  t.part = part;
  return t;
}

}  // namespace

TEST(Targets, TableHoldsTheCommonParts) {
  for (const char* name : {"8051", "8052", "AT89C2051", "AT89S51", "AT89S52", "STC89C52RC",
                           "STC12C5A60S2", "STC15W408AS", "N76E003", "CH552", "DS89C450", "Eigenes"})
    EXPECT_NE(FindTargetPart(name), nullptr) << name;
  // The lookup ignores case and returns the same table entry, not just an equal one.
  EXPECT_EQ(FindTargetPart("at89s52"), FindTargetPart("AT89S52"));
  EXPECT_EQ(FindTargetPart("Z80"), nullptr);
  EXPECT_STREQ(TargetParts().back().name, kCustomPart);
  for (const TargetPart& p : TargetParts()) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(*p.note);
    // The custom part takes its sizes from the settings, so its table entry is not held to the
    // limits below.
    if (p.name == std::string(kCustomPart)) continue;
    EXPECT_TRUE(p.iram_size == 128 || p.iram_size == 256);
    EXPECT_GT(p.code_size, 0u);
    EXPECT_LE(p.code_size, 65536u);
    EXPECT_TRUE(p.clocks_per_cycle == 1 || p.clocks_per_cycle == 12);
    EXPECT_TRUE(TargetProblem(Settings(p.name)).empty()) << TargetProblem(Settings(p.name));
    std::set<unsigned> addrs;
    std::set<std::string> names;
    unsigned last = 0;
    for (const TargetSfr& r : p.sfrs) {
      // Starting from 0 and strictly rising, so the registers must be listed in order of address.
      EXPECT_GT(r.addr, last) << "not by address: " << r.name;
      last = r.addr;
      EXPECT_GE(r.addr, 0x80u) << r.name;
      EXPECT_LE(r.addr, 0xFFu) << r.name;
      EXPECT_TRUE(addrs.insert(r.addr).second) << "address twice: " << r.name;
      EXPECT_TRUE(names.insert(r.name).second) << "name twice: " << r.name;
      EXPECT_TRUE(*r.meaning) << r.name;
    }
  }
}

// Every part's flags reach SDCC's linker: a small program links, and the memory
// summary's limits are the part's sizes.
TEST(Targets, LinkerTakesEveryPartsSizes) {
  TempDir tmp("qw-targets");
  WriteFile(tmp / "t.c", "#include <8052.h>\nunsigned char v;\nvoid main(void) { while (1) P1 = v++; }\n");
  for (const TargetPart& p : TargetParts()) {
    SCOPED_TRACE(p.name);
    TargetSettings t = Settings(p.name);
    if (p.name == std::string(kCustomPart)) {
      // The custom part needs sizes from the settings. These differ from one another, so a
      // mixed-up flag shows in the summary.
      t.code_size = 3000;
      t.iram_size = 128;
      t.xram_size = 100;
    }
    const TargetSizes s = SizesOf(t);
    // The old summary is removed first. Otherwise a link that wrote none would leave the previous
    // part's numbers to be read.
    ASSERT_TRUE(ShellOk(tmp.path(), "rm -f t.mem && sdcc " + JoinWords(TargetLinkFlags(t)) + " t.c"));
    const std::string mem = ReadFile(tmp / "t.mem");
    EXPECT_EQ(MaxOf(mem, "ROM/EPROM/FLASH"), s.code_size) << mem;
    EXPECT_EQ(MaxOf(mem, "EXTERNAL RAM"), s.xram_size) << mem;
    // The linker leaves the stack the part's internal RAM and no more.
    MemUse use;
    ASSERT_TRUE(ParseMemReport(mem, &use));
    // The stack must reach exactly to the end of internal RAM: with 128 bytes and a stack starting
    // at 40, 88 must be free.
    EXPECT_EQ(use.stack_start + use.stack_free, s.iram_size) << mem;
  }
}

// Every simulator type is one s51 knows, with the part's internal RAM.
TEST(Targets, SimulatorKnowsEveryType) {
  TempDir tmp("qw-targets");
  // The simulator reads its commands from this file; "quit" ends it after the one query.
  WriteFile(tmp / "cmds", "info memory\nquit\n");
  std::set<std::string> seen;
  std::vector<TargetSizes> kinds;
  for (const TargetPart& p : TargetParts()) {
    TargetSettings t = Settings(p.name);
    if (p.name == std::string(kCustomPart)) {
      // The custom part can have either RAM size, so it is added twice, first with 128 bytes and
      // then with 256.
      t.iram_size = 128;
      kinds.push_back(SizesOf(t));
      t.iram_size = 256;
    }
    kinds.push_back(SizesOf(t));
  }
  for (const TargetSizes& s : kinds) {
    // Many parts can share a simulator type. The key joins type and RAM size, such as "C51/128",
    // so each pair is started once.
    if (!seen.insert(s.s51_type + "/" + std::to_string(s.iram_size)).second) continue;
    SCOPED_TRACE(s.name + " as " + s.s51_type);
    // The redirection inside the line wins over the one ShellOk puts around it, so the output does
    // reach the file.
    ASSERT_TRUE(ShellOk(tmp.path(), "s51 -b -t " + ShellQuote(s.s51_type) + " -C cmds > out 2>&1"));
    const std::string out = ReadFile(tmp / "out");
    char want[64];
    // The range ends at the last address, one below the size: 128 bytes are looked for as
    // 0x000000-0x00007f, followed by 128 padded to eight places.
    snprintf(want, sizeof want, "0x000000-0x%06x %8u iram ", s.iram_size - 1, s.iram_size);
    EXPECT_NE(out.find(want), std::string::npos) << out;
  }
}

// The compiler gets only processor and memory model, while the link step also gets the sizes. The
// sdcc flags are decimal and those for sdld hexadecimal: 8192 appears as 0x2000 and 256 as 0x100.
TEST(Targets, Flags) {
  TargetSettings t = Settings("AT89S52");
  EXPECT_EQ(JoinWords(TargetCompileFlags(t)), "-mmcs51 --model-small");
  EXPECT_EQ(JoinWords(TargetLinkFlags(t)),
            "-mmcs51 --model-small --code-size 8192 --iram-size 256 --xram-size 0");
  EXPECT_EQ(JoinWords(TargetSdldFlags(t)), "-I 0x100 -X 0x0 -C 0x2000");
  t = Settings("STC12C5A60S2");
  t.model = MemoryModel::Large;
  EXPECT_EQ(JoinWords(TargetLinkFlags(t)),
            "-mmcs51 --model-large --code-size 61440 --iram-size 256 --xram-size 1024");
  t = Settings("Eigenes");
  t.code_size = 2048;
  t.iram_size = 128;
  t.xram_size = 512;
  t.model = MemoryModel::Medium;
  EXPECT_EQ(JoinWords(TargetLinkFlags(t)),
            "-mmcs51 --model-medium --code-size 2048 --iram-size 128 --xram-size 512");
  EXPECT_EQ(JoinWords(TargetSdldFlags(t)), "-I 0x80 -X 0x200 -C 0x800");
  EXPECT_EQ(SizesOf(t).s51_type, "C51");
  // The typed-in sizes count only for "Eigenes".
  TargetSettings a = Settings("8051"), b = Settings("8051");
  // For a part from the table a typed-in size changes neither the comparison nor the result, which
  // stays at 4096. Once both are "Eigenes", the same difference makes them unequal.
  b.code_size = 1;
  EXPECT_EQ(a, b);
  EXPECT_EQ(SizesOf(b).code_size, 4096u);
  a.part = b.part = "Eigenes";
  EXPECT_NE(a, b);
}

TEST(Targets, Problems) {
  struct Case {
    const char* what;
    TargetSettings t;
    const char* problem;
  };
  // The arguments are code size, internal RAM, external RAM and clocks per cycle, in that order.
  auto custom = [](unsigned code, unsigned iram, unsigned xram, int clocks) {
    TargetSettings t = Settings("Eigenes");
    t.code_size = code;
    t.iram_size = iram;
    t.xram_size = xram;
    t.clocks_per_cycle = clocks;
    return t;
  };
  TargetSettings no_clock = Settings("8052");
  no_clock.clock_hz = 0;
  TargetSettings big_reserve = Settings("8051");
  big_reserve.stack_reserve = 128;
  // Values just outside the limits, 0 and 65537 for code, are refused, and the last case sits on
  // the limits themselves: 65536 for both memories and one clock. An empty text means the settings
  // can be used.
  const Case cases[] = {
      {"unknown part", Settings("Z8"), "Baustein --Z8-- ist unbekannt"},
      {"no code", custom(0, 256, 0, 12), "Programmspeicher muss 1 bis 65536 Byte groß sein"},
      {"too much code", custom(65537, 256, 0, 12), "Programmspeicher muss 1 bis 65536 Byte groß sein"},
      {"odd RAM", custom(8192, 200, 0, 12), "Interner RAM hat 128 oder 256 Byte"},
      {"too much xram", custom(8192, 256, 70000, 12), "Externer RAM hat höchstens 65536 Byte"},
      {"no clocks", custom(8192, 256, 0, 0), "Takte je Maschinenzyklus: 1 bis 12"},
      {"no clock", no_clock, "Taktfrequenz fehlt"},
      {"reserve", big_reserve, "Stack-Reserve 128 Byte ist größer als der interne RAM"},
      {"fine", custom(65536, 128, 65536, 1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetProblem(c.t), c.problem) << c.what;
}

// The settings as project-file lines and back, and what a hand-edited line may hold.
TEST(Targets, KeyValues) {
  TargetSettings t = Settings("Eigenes");
  t.code_size = 12288;
  t.iram_size = 128;
  t.xram_size = 768;
  t.clocks_per_cycle = 1;
  t.model = MemoryModel::Large;
  t.clock_hz = 24000000;
  t.stack_reserve = 40;
  // The order is part of what is expected: four entries that every part has, then the four that
  // only "Eigenes" writes.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"baustein", "Eigenes"}, {"modell", "large"}, {"takt", "24000000"}, {"stack", "40"},
      {"code", "12288"},       {"iram", "128"},     {"xram", "768"},       {"takte", "1"}};
  EXPECT_EQ(TargetKeyValues(t), want);
  TargetSettings back;
  std::string error;
  // Each line is applied to the same settings, the part first, and together they must rebuild
  // everything from defaults.
  for (const auto& kv : want) ASSERT_TRUE(SetTargetKey(&back, kv.first, kv.second, &error)) << error;
  EXPECT_EQ(back, t);
  // A part from the table writes no sizes; its name is written as the table has it.
  back = Settings("x");
  // The entry is accepted in any case, but the table's spelling is stored.
  ASSERT_TRUE(SetTargetKey(&back, "baustein", "stc89c52rc", &error));
  EXPECT_EQ(back.part, "STC89C52RC");
  // Part, model, clock and stack reserve; the four size entries are missing.
  EXPECT_EQ(TargetKeyValues(back).size(), 4u);

  // The message quotes the refused value between double hyphens, so "-1" appears as "---1--". The
  // very long number must be refused as out of range and not wrap round to a usable one.
  struct Bad {
    const char* key;
    const char* value;
    const char* error;
  } bad[] = {
      {"baustein", "Z80", "Baustein --Z80-- ist unbekannt"},
      {"modell", "huge", "Speichermodell --huge-- gibt es nicht (small, medium, large)"},
      {"takt", "schnell", "Taktfrequenz --schnell-- ist keine"},
      {"takt", "0", "Taktfrequenz --0-- ist keine"},
      {"stack", "-1", "Stack-Reserve ---1-- ist keine Zahl bis 255"},
      {"stack", "256", "Stack-Reserve --256-- ist keine Zahl bis 255"},
      {"code", "0", "Programmspeicher --0-- ist keine Zahl von 1 bis 65536"},
      {"code", "99999999999999999999999", "Programmspeicher --99999999999999999999999-- ist keine Zahl von 1 bis 65536"},
      {"iram", "192", "Interner RAM --192-- ist weder 128 noch 256"},
      {"xram", "65537", "Externer RAM --65537-- ist keine Zahl bis 65536"},
      {"takte", "13", "Takte je Zyklus --13-- ist keine Zahl von 1 bis 12"},
      {"farbe", "rot", "unbekannter Eintrag --farbe--"},
  };
  for (const Bad& b : bad) {
    // A fresh copy for each line. It is an "Eigenes" part, so the comparison below also notices a
    // changed size.
    TargetSettings x = t;
    std::string why;
    EXPECT_FALSE(SetTargetKey(&x, b.key, b.value, &why)) << b.key << " = " << b.value;
    EXPECT_EQ(why, b.error);
    EXPECT_EQ(x, t) << "changed by a refused line: " << b.key;
  }
}

TEST(Targets, ClockAsTyped) {
  // A bare number is in Hz and must be whole. Comma and point both mark decimals, so "32,768 kHz"
  // is 32768 Hz. A value that does not come to whole hertz is refused: "1.0000001 MHz" would be
  // 1000000.1 Hz. 1000 MHz is the largest value accepted here.
  struct Case {
    const char* text;
    unsigned long hz;  // 0: refused
  } cases[] = {
      {"11059200", 11059200},     {"11.0592 MHz", 11059200}, {"11,0592MHz", 11059200},
      {"12 MHz", 12000000},       {"12mhz", 12000000},       {"32768 Hz", 32768},
      {"24000 kHz", 24000000},    {"32,768 kHz", 32768},     {" 1 GHz", 0},
      {"1000 MHz", 1000000000},   {"1001 MHz", 0},           {"0", 0},
      {"11.0592", 0},             {"1.5 Hz", 0},             {"1.0000001 MHz", 0},
      {"", 0},                    {"MHz", 0},                {"-12 MHz", 0},
      {"12 MHz 3", 0},            {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    unsigned long hz = 0;
    EXPECT_EQ(ParseClockHz(c.text, &hz), c.hz != 0) << c.text;
    // After a refusal only the return value is checked, not what is left in hz.
    if (c.hz) {
      EXPECT_EQ(hz, c.hz) << c.text;
    }
  }
  // The unit follows the size of the number, decimals use a comma and trailing zeros are dropped.
  struct Shown {
    unsigned long hz;
    const char* text;
  } shown[] = {{11059200, "11,0592 MHz"}, {12000000, "12 MHz"}, {32768, "32,768 kHz"},
               {500, "500 Hz"},          {1000000000, "1000 MHz"}, {24000001, "24,000001 MHz"}};
  for (const Shown& s : shown) {
    EXPECT_EQ(FormatClockHz(s.hz), s.text);
    unsigned long back = 0;
    // What is shown must read back to the same number, so nothing may be rounded: 24000001 Hz
    // needs all six decimals in MHz.
    EXPECT_TRUE(ParseClockHz(FormatClockHz(s.hz), &back));
    EXPECT_EQ(back, s.hz);
  }
}
