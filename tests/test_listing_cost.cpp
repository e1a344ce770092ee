// Bytes and cycles per source line from what the installed SDCC writes: a delay loop in
// assembler and a loop in C, built in a temporary folder. A line's bytes must be the
// listing's, and the cycles summed over one pass of a loop must be what the simulator
// s51 counts between two stops at the loop's start. Also the sums and their German text.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/listing_cost.h"
#include "core/s51reply.h"
#include "core/srcmap.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

// Builds `name` from the fixtures exactly as "Uebersetzen" does; returns the base path.
std::string Build(const TempDir& tmp, const std::string& name, int kind) {
  const std::string src = tmp / name;
  WriteFile(src, ReadFile(kData + name));
  const std::string base = tmp / name.substr(0, name.rfind('.'));
  for (const std::string& step : CompileCommands(kind, tmp.path(), base, src)) RunIn(tmp.path(), step);
  return base;
}

// Runs the image in s51 to the breakpoint at `addr` `stops` times and returns the clock
// count of the simulator at each stop.
std::vector<unsigned long long> ClocksAtStops(const std::string& ihx, unsigned addr, int stops) {
  TempDir work("qw-s51");
  WriteFile(work / "image.ihx", ReadFile(ihx));
  std::ostringstream cmds;
  cmds << "file \"image.ihx\"\nbreak 0x" << std::hex << addr << "\n";
  for (int i = 0; i < stops; ++i) cmds << "run\nstate\n";
  cmds << "quit\n";
  WriteFile(work / "cmds.txt", cmds.str());
  {
    Child s51({"s51", "-b", "-C", "cmds.txt"},
              Child::Options{work.path(), "/dev/null", work / "out.txt", {}});
    EXPECT_EQ(s51.Wait(60), 0);
  }
  // Each "state" answer starts with "CPU state=" and holds the clock count.
  const std::string out = ReadFile(work / "out.txt");
  std::vector<unsigned long long> clocks;
  for (size_t p = out.find("CPU state="); p != std::string::npos;) {
    const size_t next = out.find("CPU state=", p + 1);
    CpuState s;
    if (ParseStatus(out.substr(p, next == std::string::npos ? next : next - p), &s)) {
      EXPECT_EQ(s.pc, addr) << out;
      clocks.push_back(s.clocks);
    }
    p = next;
  }
  EXPECT_EQ(clocks.size(), static_cast<size_t>(stops)) << out;
  return clocks;
}

// The machine cycles of one pass between the first two stops at `addr`.
long CyclesOfOnePass(const std::string& ihx, unsigned addr) {
  const std::vector<unsigned long long> c = ClocksAtStops(ihx, addr, 3);
  if (c.size() != 3) return -1;
  EXPECT_EQ(c[2] - c[1], c[1] - c[0]) << "the loop takes the same time every pass";
  EXPECT_EQ((c[1] - c[0]) % 12, 0u);
  return static_cast<long>((c[1] - c[0]) / 12);
}

// The code bytes of each source line in a listing, read with a pattern of its own:
// "      000022 01 02 03 04 05 06 07    23 table:" and continuation lines of bytes only.
std::map<int, std::vector<int>> ListedBytes(const std::string& listing) {
  std::regex code(R"(^      [0-9A-F]{6}[ `*uvpqrsUV]((?:[0-9A-F]{2}[ `*uvpqrsUV]?)+) .*? (\d+) )");
  std::regex more(R"(^             ((?:[0-9A-F]{2} ?)+)$)");
  std::map<int, std::vector<int>> bytes;
  int last = 0;
  std::istringstream in(listing);
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    std::string hex;
    if (std::regex_search(l, m, code)) {
      last = std::stoi(m[2]);
      hex = m[1];
    } else if (std::regex_match(l, m, more) && last) {
      hex = m[1];
    } else {
      if (l.size() > 40 && l[6] != ' ') last = 0;
      continue;
    }
    for (size_t p = 0; p + 1 < hex.size(); p += 3) bytes[last].push_back(std::stoi(hex.substr(p, 2), nullptr, 16));
  }
  return bytes;
}

}  // namespace

TEST(ListingCost, AssemblerLinesAgainstListingAndSimulator) {
  TempDir tmp("qw-cost");
  const std::string base = Build(tmp, "cost_loop.asm", 1);
  const std::vector<std::string> src = SplitLines(ReadFile(tmp / "cost_loop.asm"));
  const std::string rst = ReadFile(base + ".rst");
  ASSERT_FALSE(rst.empty()) << ReadFile(base + ".log");
  const std::vector<LineCost> costs = CostFromListing(rst, src, true);

  // Every line of code, as the data sheet counts it.
  struct Case {
    int line;
    unsigned addr;
    int bytes, cycles;
    bool data;
  } cases[] = {
      {5, 0x00, 3, 2, false},  {6, 0x03, 3, 2, false},  {7, 0x06, 2, 1, false},
      {8, 0x08, 2, 1, false},  {9, 0x0A, 2, 2, false},  {10, 0x0C, 2, 2, false},
      {11, 0x0E, 2, 1, false}, {12, 0x10, 3, 2, false}, {13, 0x13, 1, 4, false},
      {14, 0x14, 1, 4, false}, {15, 0x15, 1, 2, false}, {16, 0x16, 1, 2, false},
      {17, 0x17, 2, 1, false}, {18, 0x19, 3, 2, false}, {19, 0x1C, 2, 2, false},
      {20, 0x1E, 2, 2, false}, {21, 0x20, 1, 1, false}, {22, 0x21, 1, 2, false},
      {23, 0x22, 10, 0, true}, {25, 0x120, 1, 2, false},
  };
  ASSERT_EQ(costs.size(), sizeof cases / sizeof *cases);
  const std::map<int, std::vector<int>> listed = ListedBytes(rst);
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + src[c.line - 1]);
    const LineCost* cost = CostOfLine(costs, c.line);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->addr, c.addr);
    EXPECT_EQ(cost->bytes(), c.bytes);
    EXPECT_EQ(cost->cycles, c.cycles);
    EXPECT_EQ(cost->data, c.data);
    ASSERT_TRUE(listed.count(c.line));
    EXPECT_EQ(std::vector<int>(cost->code.begin(), cost->code.end()), listed.at(c.line));
  }
  for (int no_code : {1, 3, 4, 24, 26}) EXPECT_EQ(CostOfLine(costs, no_code), nullptr) << no_code;

  // The listing before linking gives the same: the call into the next page holds its
  // page in a relocation there, not in the opcode.
  const std::string lst = ReadFile(base + ".lst");
  ASSERT_NE(lst.find("acall"), std::string::npos);
  const std::vector<LineCost> plain = CostFromListing(lst, src, false);
  ASSERT_EQ(plain.size(), costs.size());
  for (size_t i = 0; i < costs.size(); ++i) {
    EXPECT_EQ(plain[i].line, costs[i].line);
    EXPECT_EQ(plain[i].cycles, costs[i].cycles) << "line " << costs[i].line;
    EXPECT_EQ(plain[i].bytes(), costs[i].bytes()) << "line " << costs[i].line;
  }

  // The delay loop: outer once, inner ten times, the outer counter once a pass.
  const std::string ihx = base + ".ihx";
  EXPECT_EQ(CyclesOfOnePass(ihx, CostOfLine(costs, 8)->addr),
            CostOfLine(costs, 8)->cycles + 10 * CostOfLine(costs, 9)->cycles +
                CostOfLine(costs, 10)->cycles);
  // The loop from "body" to its jump back, with the subroutine and the far call: the
  // sums of the selected lines.
  EXPECT_EQ(CyclesOfOnePass(ihx, CostOfLine(costs, 11)->addr),
            SumLines(costs, 11, 20).cycles + SumLines(costs, 22, 21).cycles +
                SumLines(costs, 25, 25).cycles);
}

TEST(ListingCost, CLinesAgainstListingAndSimulator) {
  TempDir tmp("qw-cost");
  const std::string base = Build(tmp, "cost_loop.c", 2);
  const std::string cdb = ReadFile(base + ".cdb"), rst = ReadFile(base + ".rst");
  ASSERT_FALSE(cdb.empty()) << ReadFile(base + ".err");
  const std::vector<LineCost> costs = CostFromCdb(cdb, "cost_loop.c", rst);
  EXPECT_TRUE(CostFromCdb(cdb, "other.c", rst).empty());

  // The statements made code, and the closing braces with their returns (main's is never
  // reached); the heads, declarations and the loop head did not (its jump back is the
  // last statement's).
  for (int line : {8, 9, 14, 15, 16, 18}) EXPECT_NE(CostOfLine(costs, line), nullptr) << line;
  for (int line : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 17})
    EXPECT_EQ(CostOfLine(costs, line), nullptr) << line;

  // All bytes of the two functions, from the label of the first to the end of the code
  // area, as the listing shows them.
  int listed = 0;
  bool in = false;
  std::istringstream lines(rst);
  std::string l;
  std::regex code(R"(^      [0-9A-F]{6} ((?:[0-9A-F]{2} )+))");
  while (std::getline(lines, l)) {
    if (l.find(" _twice:") != std::string::npos) in = true;
    if (in && l.find("\t.area ") != std::string::npos) in = false;
    std::smatch m;
    if (in && std::regex_search(l, m, code)) listed += static_cast<int>(m[1].length() / 3);
  }
  EXPECT_GT(listed, 10);
  EXPECT_EQ(SumLines(costs, 1, 18).bytes, listed);

  // One pass of the endless loop: its three statements and the function the last calls.
  const SourceMap map = MapFromCdb(cdb, "cost_loop.c");
  ASSERT_EQ(map.AddressesOf(14).size(), 1u);
  EXPECT_EQ(CyclesOfOnePass(base + ".ihx", map.AddressesOf(14)[0]),
            SumLines(costs, 14, 16).cycles + SumLines(costs, 6, 9).cycles);
}

TEST(ListingCost, SumsAndTheirText) {
  std::vector<LineCost> costs(3);
  costs[0].line = 2;
  costs[0].code = {0x74, 0x07};
  costs[0].cycles = 1;
  costs[1].line = 5;
  costs[1].code = {0xA4};
  costs[1].cycles = 4;
  costs[2].line = 9;
  costs[2].code = {1, 2, 3, 4, 5};
  costs[2].data = true;

  const CostSum s = SumLines(costs, 5, 1);
  EXPECT_EQ(s.lines, 2);
  EXPECT_EQ(s.bytes, 3);
  EXPECT_EQ(s.cycles, 5);
  EXPECT_EQ(SumLines(costs, 6, 8).lines, 0);
  EXPECT_EQ(CostOfLine(costs, 5), &costs[1]);
  EXPECT_EQ(CostOfLine(costs, 4), nullptr);

  struct Case {
    int bytes;
    long cycles;
    double hz;
    const char* text;
  } cases[] = {
      {12, 18, 11059200, "12 Byte, 18 Zyklen = 19,5 µs"},
      {1, 1, 12e6, "1 Byte, 1 Zyklus = 1,0 µs"},
      {0, 0, 12e6, "0 Byte, 0 Zyklen = 0,0 µs"},
      {300, 100000, 12e6, "300 Byte, 100000 Zyklen = 100,00 ms"},
      {3, 2000000, 12e6, "3 Byte, 2000000 Zyklen = 2,000 s"},
      {12, 18, 0, "12 Byte, 18 Zyklen"},
  };
  for (const Case& c : cases) {
    CostSum sum;
    sum.bytes = c.bytes;
    sum.cycles = c.cycles;
    EXPECT_EQ(FormatCost(sum, c.hz), c.text);
  }

  costs[0].addr = 0x30;
  costs[2].addr = 0x1234;
  EXPECT_EQ(FormatLineCost(&costs[0], true), "0030  74 07      1");
  EXPECT_EQ(FormatLineCost(&costs[2], true), "1234  5 Byte      ");
  EXPECT_EQ(FormatLineCost(&costs[0], false), "  2 B   1 Z");
  EXPECT_EQ(FormatLineCost(nullptr, true), "");
}
