// The register tables against the real tools: every name and bit the assembler is said
// to know is assembled by sdas8051 and must land on the table's address; every register,
// bit and mask SDCC's <8051.h> and <8052.h> declare must be the table's, and no other.
// Also the lookups by name and a target's extra registers.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/asciicase.h"
#include "core/sfr8051.h"
#include "support/gui.h"

namespace {

// The address records "L:G$NAME$0_0$0:ADDR" of a debug file: every global symbol.
std::map<std::string, unsigned> Globals(const std::string& cdb) {
  std::map<std::string, unsigned> g;
  std::regex rec(R"(^L:G\$([A-Za-z0-9_]+)\$0_0\$0:([0-9A-F]+)$)");
  std::istringstream in(cdb);
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    if (std::regex_match(l, m, rec)) g[m[1]] = static_cast<unsigned>(std::stoul(m[2], nullptr, 16));
  }
  return g;
}

}  // namespace

TEST(Sfr8051, NamesTheAssemblerKnowsLandOnTheirAddresses) {
  // Each line reads one register or bit; the listing shows the address the assembler
  // gave the name, and a '*' after the opcode where it did not know it.
  struct Want {
    std::string what;
    unsigned addr;
  };
  std::vector<Want> want;
  std::string src = "\t.area\tCODE\t(ABS,CODE)\n";
  auto add = [&](const std::string& line, const std::string& what, unsigned addr) {
    src += "\t" + line + "\n";
    want.push_back({what, addr});
  };
  for (const Sfr& s : Sfr8052().all()) {
    if (!s.assembler_knows) continue;
    add("mov a," + AsciiLower(s.name), s.name, s.addr);
    add("mov a," + AsciiUpper(s.name), s.name, s.addr);
    for (int b = 0; b < 8; ++b) {
      // sdas8051 knows REG.n of the bits that exist.
      if (s.BitAddressable() && !s.bits[b].name.empty())
        add("mov c," + AsciiLower(s.name) + "." + std::to_string(b), s.name + "." + std::to_string(b),
            s.BitAddress(b));
      if (!s.bits[b].asm_name.empty())
        add("mov c," + s.bits[b].asm_name, s.bits[b].asm_name, s.BitAddress(b));
    }
  }
  TempDir tmp("qw-sfr");
  WriteFile(tmp / "names.asm", src);
  ASSERT_TRUE(RunIn(tmp.path(), "sdas8051 -plosgff names.asm")) << src;

  // "      000000 E5 89            [12]    2 \tmov a,tmod"
  std::regex code(R"(^      [0-9A-F]{6} (?:E5|A2)(.)([0-9A-F]{2}) .* (\d+) \t)");
  std::istringstream in(ReadFile(tmp / "names.lst"));
  std::string l;
  size_t checked = 0;
  while (std::getline(in, l)) {
    std::smatch m;
    if (!std::regex_search(l, m, code)) continue;
    const size_t i = static_cast<size_t>(std::stoi(m[3])) - 2;
    ASSERT_LT(i, want.size()) << l;
    EXPECT_EQ(m[1], " ") << want[i].what << " is unknown to sdas8051: " << l;
    EXPECT_EQ(std::stoul(m[2], nullptr, 16), want[i].addr) << want[i].what << ": " << l;
    ++checked;
  }
  EXPECT_EQ(checked, want.size());
}

TEST(Sfr8051, EqualsWhatSdccsHeadersDeclare) {
  struct Chip {
    const char* header;
    const SfrSet& set;
  } chips[] = {{"8051.h", Sfr8051()}, {"8052.h", Sfr8052()}};
  for (const Chip& chip : chips) {
    SCOPED_TRACE(chip.header);
    // Every mask macro has the value of its bit: a wrong one makes an array of size -1.
    std::string src = std::string("#include <") + chip.header + ">\n";
    std::map<std::string, unsigned> table;  // what the table says SDCC declares
    for (const Sfr& s : chip.set.all()) {
      table[s.name] = s.addr;
      for (int b = 0; b < 8; ++b)
        for (const std::string& c : SplitNames(s.bits[b].c_names)) {
          if (s.BitAddressable()) {
            table[c] = s.BitAddress(b);
          } else {
            src += "char check_" + c + "[(" + c + " == " + std::to_string(1 << b) + ") ? 1 : -1];\n";
          }
        }
    }
    src += "void main(void) {}\n";
    TempDir tmp("qw-sfr");
    WriteFile(tmp / "regs.c", src);
    ASSERT_TRUE(RunIn(tmp.path(), "sdcc -mmcs51 --debug regs.c")) << src;
    std::map<std::string, unsigned> declared = Globals(ReadFile(tmp / "regs.cdb"));
    for (const char* own : {"main", "check_"})
      for (auto it = declared.begin(); it != declared.end();)
        it = it->first.compare(0, strlen(own), own) == 0 ? declared.erase(it) : std::next(it);
    EXPECT_EQ(declared, table);

    // The same names through the lookups, in any case.
    for (const auto& d : declared) {
      const Sfr* s = chip.set.Find(AsciiLower(d.first));
      const SfrBitRef b = chip.set.FindBit(AsciiLower(d.first));
      EXPECT_TRUE((s && s->addr == d.second) || (b && b.sfr->BitAddress(b.bit) == d.second))
          << d.first;
    }
  }
}

TEST(Sfr8051, Lookups) {
  const SfrSet& set = Sfr8052();
  struct BitCase {
    const char* name;
    const char* reg;
    int bit;
  } bits[] = {
      {"TR0", "TCON", 4},   {"tr0", "TCON", 4},   {"P1.0", "P1", 0},   {"p1_0", "P1", 0},
      {"ACC.3", "ACC", 3},  {"psw.7", "PSW", 7},  {"CY", "PSW", 7},    {"RD", "P3", 7},
      {"P3_7", "P3", 7},    {"C/T2", "T2CON", 1}, {"c_t2", "T2CON", 1}, {"T2CON_3", "T2CON", 3},
      {"ET2", "IE", 5},     {"F1", "PSW", 1},     {"TMOD.1", nullptr, -1}, {"T1_GATE", nullptr, -1},
      {"P1.8", nullptr, -1}, {"GATE", nullptr, -1}, {"", nullptr, -1},
  };
  for (const BitCase& c : bits) {
    const SfrBitRef r = set.FindBit(c.name);
    if (!c.reg) {
      EXPECT_FALSE(r) << c.name;
      continue;
    }
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r.sfr->name, c.reg) << c.name;
    EXPECT_EQ(r.bit, c.bit) << c.name;
  }
  EXPECT_FALSE(Sfr8051().FindBit("ET2"));  // the 8051 has no timer 2
  EXPECT_EQ(Sfr8051().Find("T2CON"), nullptr);

  const SfrBitRef mask = set.FindMask("t1_gate");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask.sfr->name, "TMOD");
  EXPECT_EQ(mask.bit, 7);
  EXPECT_FALSE(set.FindMask("TR0"));

  ASSERT_NE(set.Find("tmod"), nullptr);
  EXPECT_EQ(set.Find("tmod")->addr, 0x89u);
  EXPECT_FALSE(set.Find("tmod")->BitAddressable());
  EXPECT_TRUE(set.Find("TCON")->BitAddressable());
  EXPECT_EQ(set.AtAddress(0xD0)->name, "PSW");
  EXPECT_EQ(set.Find("SP")->ResetText(), "0x07");
  EXPECT_EQ(set.Find("P0")->ResetText(), "0xFF");
  EXPECT_EQ(set.Find("IE")->ResetText(), "0x000000b");
  EXPECT_EQ(Sfr8051().Find("IE")->ResetText(), "0xx00000b");
  EXPECT_EQ(set.Find("SBUF")->ResetText(), "xxxxxxxxb");

  // A target adds its registers and replaces one the base has.
  SfrSet target = Sfr8052();
  Sfr auxr;
  auxr.name = "AUXR";
  auxr.addr = 0x8E;
  auxr.reset = "xxx00000";
  auxr.chip = "AT89S52";
  auxr.bits[0] = {"AO", "Ausgabe von ALE abschalten", "", ""};
  target.Add(auxr);
  Sfr p1 = *target.Find("P1");
  p1.meaning = "Port 1 des Zielchips";
  target.Add(p1);
  EXPECT_EQ(target.all().size(), Sfr8052().all().size() + 1);
  EXPECT_EQ(target.Find("auxr")->chip, "AT89S52");
  EXPECT_EQ(target.Find("P1")->meaning, "Port 1 des Zielchips");
  EXPECT_EQ(Sfr8052().Find("P1")->meaning.find("Zielchip"), std::string::npos);
}
