// The 8051 instruction table against SDCC's own assembler: every opcode of every form is
// assembled by sdas8051 and linked by sdld, and the relocated listing's bytes, lengths
// and cycle counts must be the table's. Also the table's own shape and its lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/asciicase.h"
#include "core/isa8051.h"
#include "core/keywords.h"
#include "support/gui.h"

namespace {

// Concrete operands for one opcode of a form: variant `i` of its `count` opcodes picks
// the register (Rn, @Ri).
std::string Operands(const InsnForm& f, int i) {
  std::string out;
  std::stringstream in(f.operands);
  std::string op;
  int direct = 0;
  while (std::getline(in, op, ',')) {
    std::string c;
    if (op == "Rn") c = "r" + std::to_string(i);
    else if (op == "@Ri") c = "@r" + std::to_string(i);
    else if (op == "direct") c = direct++ ? "0x41" : "0x30";
    else if (op == "#data") c = "#0x55";
    else if (op == "#data16") c = "#0x1234";
    else if (op == "bit") c = "0x21";
    else if (op == "/bit") c = "/0x21";
    else if (op == "rel") c = ".";
    else if (op == "addr16") c = "0x1234";
    else c = AsciiLower(op);  // A, C, AB, DPTR, @A+DPTR, @A+PC, @DPTR
    out += (out.empty() ? "" : ",") + c;
  }
  return out;
}

}  // namespace

TEST(Isa8051, TheTableCoversEveryOpcodeOnce) {
  std::map<int, std::string> owner;
  std::set<std::string> mnemonics;
  for (const InsnForm& f : kInsnForms) {
    mnemonics.insert(AsciiLower(f.mnemonic));
    for (int i = 0; i < f.count; ++i) {
      const int op = (f.opcode + i * f.step) & 0xFF;
      EXPECT_TRUE(owner.emplace(op, f.Text()).second)
          << std::hex << op << " in " << f.Text() << " and " << owner[op];
      EXPECT_EQ(DecodeOpcode(static_cast<unsigned char>(op)), &f) << f.Text();
      EXPECT_TRUE(f.HasOpcode(static_cast<unsigned char>(op))) << f.Text();
    }
    EXPECT_FALSE(MnemonicMeaning(f.mnemonic).empty()) << f.mnemonic;
    EXPECT_EQ(std::string(f.flags).size(), 4u) << f.Text();
  }
  EXPECT_EQ(owner.size(), 255u);
  EXPECT_EQ(owner.count(0xA5), 0u);
  EXPECT_EQ(DecodeOpcode(0xA5), nullptr);
  EXPECT_EQ(InsnLength(0xA5), 0);

  // The mnemonics are exactly those the highlighter knows.
  std::set<std::string> highlighted(code_mnemo, code_mnemo + 44);
  EXPECT_EQ(mnemonics, highlighted);
}

TEST(Isa8051, Lookups) {
  // Every form of a mnemonic, in any case; nothing for other words.
  struct Case {
    const char* word;
    size_t forms;
  } cases[] = {{"mov", 18}, {"MOV", 18}, {"Djnz", 2}, {"nop", 1}, {"jmp", 1},
               {"call", 0}, {"tmod", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FormsOf(c.word).size(), c.forms) << c.word;

  EXPECT_EQ(InsnLength(0x02), 3);  // LJMP
  EXPECT_EQ(InsnLength(0xE1), 2);  // AJMP, page 7
  EXPECT_EQ(InsnLength(0xDF), 2);  // DJNZ R7,rel
  EXPECT_EQ(InsnLength(0x85), 3);  // MOV direct,direct

  const InsnForm* djnz = DecodeOpcode(0xDA);
  ASSERT_NE(djnz, nullptr);
  EXPECT_EQ(djnz->Text(), "DJNZ Rn,rel");
  EXPECT_EQ(OpcodeText(*djnz), "D8–DF");
  EXPECT_EQ(OpcodeText(*DecodeOpcode(0x01)), "01, 21, …, E1");
  EXPECT_EQ(OpcodeText(*DecodeOpcode(0x24)), "24");
  EXPECT_EQ(FlagsText(*DecodeOpcode(0x24)), "CY AC OV P");  // ADD A,#data
  EXPECT_EQ(FlagsText(*DecodeOpcode(0xA4)), "CY=0 OV P");   // MUL AB
  EXPECT_EQ(FlagsText(*DecodeOpcode(0xD3)), "CY=1");        // SETB C
  EXPECT_EQ(FlagsText(*DecodeOpcode(0xD8)), "–");           // DJNZ
  EXPECT_EQ(DecodeOpcode(0x00)->Text(), "NOP");
}

TEST(Isa8051, EqualsWhatSdasAssembles) {
  // One line per opcode. AJMP and ACALL reach the page of their 2 KB block that the
  // opcode stands for: each page k gets a block of its own, k + 1, with a label on page
  // k and the two calls on another page (the linker fails on constant targets).
  struct Expect {
    const InsnForm* form;
    int opcode;
    bool cycles_listed;  // false where sdas counts the byte it wrote before linking
  };
  std::map<int, Expect> by_line;  // source line -> what its listing line must show
  std::string src = "\t.area\tCODE\t(ABS,CODE)\n\t.org\t0\n";
  int line = 2;
  auto add = [&](const std::string& text, const InsnForm* f, int opcode) {
    src += text + "\n";
    ++line;
    // The linker puts the page of an AJMP or ACALL into its opcode; the assembler's
    // cycle count is that of the byte it wrote before (their cycles are checked against
    // the simulator in test_listing_cost).
    if (f) by_line[line] = {f, opcode, f->step == 1};
  };
  std::vector<const InsnForm*> paged;
  for (const InsnForm& f : kInsnForms) {
    if (f.step != 1) {
      paged.push_back(&f);
      continue;
    }
    for (int i = 0; i < f.count; ++i)
      add("\t" + AsciiLower(f.mnemonic) + (*f.operands ? "\t" + Operands(f, i) : ""), &f, f.opcode + i);
  }
  for (int k = 0; k < 8; ++k) {
    const unsigned block = 0x800u * static_cast<unsigned>(k + 1);
    const std::string target = "page" + std::to_string(k);
    const unsigned label_at = block + 0x100u * static_cast<unsigned>(k);
    const unsigned calls_at = block + (k == 0 ? 0x1F0 : 0xF0);
    for (unsigned at : {std::min(label_at, calls_at), std::max(label_at, calls_at)}) {
      add("\t.org\t" + std::to_string(at), nullptr, 0);
      if (at == label_at) {
        add(target + ":\tnop", nullptr, 0);
      } else {
        for (const InsnForm* f : paged)
          add("\t" + AsciiLower(f->mnemonic) + "\t" + target, f, f->opcode + k * f->step);
      }
    }
  }

  TempDir tmp("qw-isa");
  WriteFile(tmp / "all.asm", src);
  ASSERT_TRUE(RunIn(tmp.path(), "sdas8051 -plosgff all.asm && sdld -i -u all")) << src;
  const std::string rst = ReadFile(tmp / "all.rst");

  // "      000012 B5 30 FD         [24]   45 \tcjne\ta,0x30,." and "      000800   47 \t.org"
  std::regex code(R"(^      ([0-9A-F]{6})((?: [0-9A-F]{2})+) +\[(\d+)\] +(\d+) )");
  std::regex org(R"(^      ([0-9A-F]{6}) +\d+ \t\.org)");
  std::set<int> seen;
  std::istringstream in(rst);
  std::string l;
  unsigned next_addr = 0;
  while (std::getline(in, l)) {
    std::smatch m;
    if (std::regex_search(l, m, org)) next_addr = static_cast<unsigned>(std::stoul(m[1], nullptr, 16));
    if (!std::regex_search(l, m, code)) continue;
    SCOPED_TRACE(l);
    std::istringstream bytes(m[2]);
    std::vector<int> b;
    std::string hex;
    while (bytes >> hex) b.push_back(std::stoi(hex, nullptr, 16));
    EXPECT_EQ(std::stoul(m[1], nullptr, 16), next_addr);  // the lengths add up
    next_addr += static_cast<unsigned>(b.size());
    auto it = by_line.find(std::stoi(m[4]));
    if (it == by_line.end()) continue;  // a jump target
    const Expect& e = it->second;
    EXPECT_EQ(b[0], e.opcode) << e.form->Text();
    EXPECT_EQ(static_cast<int>(b.size()), e.form->bytes) << e.form->Text();
    EXPECT_EQ(InsnLength(static_cast<unsigned char>(b[0])), e.form->bytes);
    if (e.cycles_listed) {
      EXPECT_EQ(std::stoi(m[3]), 12 * e.form->cycles) << e.form->Text();
    }
    seen.insert(e.opcode);
  }
  EXPECT_EQ(seen.size(), 255u) << rst;
}
