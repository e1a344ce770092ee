// The address/line map from what the installed SDCC really writes: the listing of an
// assembler fixture (relocated by the linker, and as assembled) and the debug records of
// a C fixture, both built in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/srcmap.h"
#include "support/gui.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

// Copies fixtures into `dir`.
void Copy(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) WriteFile(dir + "/" + n, ReadFile(kData + n));
}

// Assembles dbg_map.asm and links it with "-u", so that the linker writes the relocated
// listing dbg_map.rst beside the plain one.
std::string BuildAsm(const TempDir& tmp) {
  Copy(tmp.path(), {"dbg_map.asm", "dbg_map.inc"});
  EXPECT_TRUE(RunIn(tmp.path(), "sdas8051 -plosgff dbg_map.asm && sdld -i -u dbg_map"));
  return tmp / "dbg_map";
}

}  // namespace

TEST(SourceMap, AssemblerFromTheRelocatedListing) {
  TempDir tmp("qw-srcmap");
  const std::string base = BuildAsm(tmp);
  const SourceMap m = MapFromListing(ReadFile(base + ".rst"),
                                     SplitLines(ReadFile(tmp / "dbg_map.asm")), true);
  ASSERT_FALSE(m.empty()) << ReadFile(base + ".rst");
  EXPECT_FALSE(m.by_statement());

  // Where each line's code begins; the linker put HOME at 0 and CSEG right after it.
  struct LineCase {
    const char* what;
    int line;
    std::vector<unsigned> addrs;
  } lines[] = {
      {"comment", 1, {}},
      {"area directive", 3, {}},
      {"instruction with a label", 4, {0x00}},
      {"include: its code belongs to this line", 6, {0x03}},
      {"macro definition", 8, {}},
      {"label on a line of its own", 11, {0x04}},
      {"instruction after the label", 12, {0x04}},
      {"label and instruction", 13, {0x07}},
      {"macro call: the expansion's code", 14, {0x09}},
      {"call", 15, {0x0B}},
      {"jump back", 16, {0x0E}},
      {"label on a line of its own inside the loop", 18, {0x12}},
      {"return", 20, {0x14}},
      {"data over two listing lines", 21, {0x15}},
      {"past the end", 99, {}},
  };
  for (const LineCase& c : lines) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m.AddressesOf(c.line), c.addrs) << "line " << c.line;
  }

  // Which line the code at an address was built from, also inside an instruction.
  struct AddrCase {
    unsigned addr;
    int line;
  } addrs[] = {
      {0x00, 4},  {0x02, 4},  {0x03, 6},  {0x04, 12}, {0x06, 12}, {0x07, 13},
      {0x09, 14}, {0x0A, 14}, {0x0B, 15}, {0x12, 19}, {0x14, 20}, {0x15, 21},
      {0x1E, 21},  // last byte of the data, listed on the continuation line
      {0x1F, 0},  {0x1234, 0},
  };
  for (const AddrCase& c : addrs) EXPECT_EQ(m.LineAt(c.addr), c.line) << std::hex << c.addr;
}

TEST(SourceMap, AssemblerFromThePlainListing) {
  // Before linking, relocatable code has no final addresses: the plain listing yields
  // nothing for it, rather than wrong places.
  TempDir tmp("qw-srcmap");
  const std::string base = BuildAsm(tmp);
  const std::string lst = ReadFile(base + ".lst");
  ASSERT_NE(lst.find("main:"), std::string::npos);
  EXPECT_TRUE(MapFromListing(lst, SplitLines(ReadFile(tmp / "dbg_map.asm")), false).empty());

  // Absolute code, built exactly as the compile command does, is placed right from the
  // plain listing as well as from the relocated one the link step writes beside it.
  const std::string src = tmp / "blink.asm";
  WriteFile(src, ReadFile(kData + "blink.asm"));
  for (const std::string& step : CompileCommands(1, tmp.path(), tmp / "blink", src))
    RunIn(tmp.path(), step);
  EXPECT_TRUE(FileExists(tmp / "blink.rst"));
  const SourceMap m = MapFromListing(ReadFile(tmp / "blink.lst"), SplitLines(ReadFile(src)), false);
  EXPECT_EQ(m.AddressesOf(4), std::vector<unsigned>{0x00});  // ljmp main
  EXPECT_EQ(m.AddressesOf(7), std::vector<unsigned>{0x30});  // main:
  EXPECT_EQ(m.AddressesOf(10), std::vector<unsigned>{0x34}); // delay:
  EXPECT_EQ(m.LineAt(0x34), 11);
  EXPECT_EQ(m.LineAt(0x36), 12);
}

TEST(SourceMap, ListingLinesMustMatchTheSource) {
  TempDir tmp("qw-srcmap");
  const std::string base = BuildAsm(tmp);
  const std::string rst = ReadFile(base + ".rst");
  std::vector<std::string> src = SplitLines(ReadFile(tmp / "dbg_map.asm"));

  // A source edited after the build no longer matches from the edit on: those lines get
  // no code instead of a neighbour's.
  src.insert(src.begin() + 11, "\tnop");
  const SourceMap m = MapFromListing(rst, src, true);
  EXPECT_EQ(m.AddressesOf(4), std::vector<unsigned>{0x00});
  EXPECT_TRUE(m.AddressesOf(13).empty());
  EXPECT_TRUE(m.AddressesOf(14).empty());

  // Line ends written as CR LF read the same.
  std::string crlf;
  for (const std::string& l : SplitLines(ReadFile(tmp / "dbg_map.asm"))) crlf += l + "\r\n";
  EXPECT_EQ(MapFromListing(rst, SplitLines(crlf), true).AddressesOf(13),
            std::vector<unsigned>{0x07});
}

TEST(SourceMap, CFromTheDebugRecords) {
  TempDir tmp("qw-srcmap");
  const std::string src = tmp / "dbg_map.c";
  Copy(tmp.path(), {"dbg_map.c"});
  // The compile command exactly as the program runs it.
  for (const std::string& step : CompileCommands(2, tmp.path(), tmp / "dbg_map", src))
    RunIn(tmp.path(), step);
  const std::string cdb = ReadFile(tmp / "dbg_map.cdb");
  const std::string rst = ReadFile(tmp / "dbg_map.rst");
  ASSERT_FALSE(cdb.empty()) << ReadFile(tmp / "dbg_map.err");

  const SourceMap m = MapFromCdb(cdb, "dbg_map.c");
  ASSERT_FALSE(m.empty());
  EXPECT_TRUE(m.by_statement());
  EXPECT_TRUE(MapFromCdb(cdb, "other.c").empty());

  // The compiler's own listing says, in a comment before the code of each line, which C
  // line follows: every such place must be a start of that line in the map.
  std::regex comment(";\\s*(?:.*/)?dbg_map\\.c:(\\d+):");
  std::regex code("^      ([0-9A-F]{6}) [0-9A-F]{2}");
  int line = 0, checked = 0;
  for (const std::string& l : SplitLines(rst)) {
    std::smatch mt;
    if (std::regex_search(l, mt, comment)) {
      line = std::stoi(mt[1]);
    } else if (line && std::regex_search(l, mt, code)) {
      const unsigned addr = std::stoul(mt[1], nullptr, 16);
      const std::vector<unsigned> starts = m.AddressesOf(line);
      EXPECT_NE(std::find(starts.begin(), starts.end(), addr), starts.end())
          << "line " << line << " at " << std::hex << addr;
      ++checked;
      line = 0;
    }
  }
  EXPECT_GE(checked, 8);

  // The function labels, from the same listing.
  auto label = [&](const char* name) {
    std::smatch mt;
    EXPECT_TRUE(std::regex_search(rst, mt, std::regex("      ([0-9A-F]{6}) +\\d+ " + std::string(name) + ":")))
        << name;
    return mt.empty() ? 0u : static_cast<unsigned>(std::stoul(mt[1], nullptr, 16));
  };
  const unsigned twice = label("_twice"), main = label("_main");

  // A function's head line and its first statement begin at its label; the address shows
  // the statement.
  EXPECT_EQ(m.AddressesOf(7), std::vector<unsigned>{twice});
  EXPECT_EQ(m.AddressesOf(9), std::vector<unsigned>{twice});
  EXPECT_EQ(m.LineAt(twice), 9);
  EXPECT_EQ(m.LineAt(twice + 2), 9);  // inside the statement's code
  EXPECT_EQ(m.AddressesOf(12), std::vector<unsigned>{main});
  EXPECT_EQ(m.LineAt(main), 17);

  // The loop head has two starts, before and after its body; the order of the code.
  const std::vector<unsigned> head = m.AddressesOf(19);
  ASSERT_EQ(head.size(), 2u);
  ASSERT_EQ(m.AddressesOf(20).size(), 1u);
  ASSERT_EQ(m.AddressesOf(22).size(), 1u);
  const unsigned body = m.AddressesOf(20)[0], toggle = m.AddressesOf(22)[0];
  EXPECT_LT(main, head[0]);
  EXPECT_LT(head[0], body);
  EXPECT_LT(body, head[1]);
  EXPECT_LT(head[1], toggle);
  EXPECT_EQ(m.LineAt(head[0] + 2), 19);  // the loop test, which has no record of its own
  EXPECT_EQ(m.LineAt(toggle), 22);

  // Lines without code; the start-up code and the runtime belong to no line.
  for (int no_code : {1, 3, 4, 6, 8, 11, 14, 15, 18, 21, 24, 26}) EXPECT_TRUE(m.AddressesOf(no_code).empty()) << no_code;
  EXPECT_EQ(m.LineAt(0), 0);

  // The global's initialisation runs in the start-up code, outside every function: only
  // its own address is line 5.
  ASSERT_EQ(m.AddressesOf(5).size(), 1u);
  EXPECT_EQ(m.LineAt(m.AddressesOf(5)[0]), 5);
  EXPECT_EQ(m.LineAt(m.AddressesOf(5)[0] + 1), 0);

  // The line starts for stepping by line: each statement, once.
  const std::vector<unsigned>& all = m.LineStarts();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_TRUE(m.IsLineStart(body));
  EXPECT_FALSE(m.IsLineStart(body + 1));
}
