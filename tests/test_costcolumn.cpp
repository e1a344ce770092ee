// The bytes-and-cycles column after a real build: what it shows beside each line equals
// the listing's bytes and, summed over one pass of a loop, the cycles the simulator s51
// counts; lines edited since the build turn grey and come back with the next build; the
// selection's sum reaches the status bar at the target's clock. How the column is drawn
// is tried in test_window_assist.cpp.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Text_Buffer.H>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <FL/Fl_Menu_Bar.H>

#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "commands/file_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "core/project.h"
#include "core/s51reply.h"
#include "editor/MyEdi.h"
#include "editor/cost_column.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/debugfix.h"
#include "support/harness.h"
#include "support/s51.h"
#include "workspace/workspace.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

class CostColumnTest : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }

  // Opens the fixture `name` copied into the temporary folder and builds it with
  // "Uebersetzen", as a user would.
  MyEdi* OpenAndBuild(const std::string& name) {
    MyEdi* e = dialogs.OpenFile(tmp / name, ReadFile(kData + name));
    Build();
    return e;
  }
  void Build() {
    cb_Uebersetzen(nullptr, nullptr);
    EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120)) << "the build did not end";
    Pump(0.1);
  }
  CostColumn* Column(MyEdi* e) { return e->FindPart<CostColumn>(); }
  // Selects lines first..last whole, as Shift and the cursor keys would, and lets the
  // editor see the key's release.
  void SelectLines(MyEdi* e, int first, int last) {
    Fl_Text_Buffer* b = e->buffer();
    const int start = b->skip_lines(0, first - 1), end = b->skip_lines(0, last);
    b->select(start, end);
    e->insert_position(end);
    e->handle(FL_KEYUP);
  }
  std::string StatusCost() {
    const char* l = Win()->cost_status()->label();
    return l ? l : "";
  }
  // The lines that show grey, and all lines with a row.
  static std::vector<int> StaleLines(CostColumn* c) {
    std::vector<int> v;
    for (const CostColumn::Row& r : c->Rows())
      if (r.stale) v.push_back(r.cost.line);
    return v;
  }
  static std::vector<int> RowLines(CostColumn* c) {
    std::vector<int> v;
    for (const CostColumn::Row& r : c->Rows()) v.push_back(r.cost.line);
    return v;
  }

  TempDir tmp{"qw-costcol"};
  FakeDialogs dialogs;
};

// The code bytes of each source line in a listing, read with a pattern of its own:
// "      000022 01 02 03 04 05 06 07    23 table:" and continuation lines of bytes only.
std::map<int, std::string> ListedBytes(const std::string& listing) {
  std::regex code(R"(^      [0-9A-F]{6}[ `*uvpqrsUV]((?:[0-9A-F]{2}[ `*uvpqrsUV]?)+) .*? (\d+) )");
  std::regex more(R"(^             ((?:[0-9A-F]{2} ?)+)$)");
  std::map<int, std::string> bytes;
  int last = 0;
  std::istringstream in(listing);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, code)) {
      last = std::stoi(m[2]);
      bytes[last] += m[1];
    } else if (last && std::regex_match(l, m, more)) {
      bytes[last] += m[1];
    } else {
      last = 0;
    }
  }
  for (auto& b : bytes) {
    std::string hex;
    for (char c : b.second)
      if (isxdigit(static_cast<unsigned char>(c))) hex += c;
    b.second = hex;
  }
  return bytes;
}

// The machine cycles of one pass of the loop at `addr`: the clocks s51 counts between
// the second and the third stop there, over 12.
long CyclesOfOnePass(const std::string& ihx, unsigned addr) {
  char brk[32];
  snprintf(brk, sizeof brk, "break 0x%04x", addr);
  std::string out;
  const std::vector<std::string> r =
      S51Replies(ihx, {brk, "run", "state", "run", "state", "run", "state"}, &out);
  std::vector<unsigned long long> clocks;
  for (size_t i : {2u, 4u, 6u}) {
    CpuState s;
    if (i < r.size() && ParseStatus(r[i], &s)) clocks.push_back(s.clocks);
  }
  if (clocks.size() != 3) {
    ADD_FAILURE() << out;
    return -1;
  }
  EXPECT_EQ(clocks[2] - clocks[1], clocks[1] - clocks[0]) << "every pass takes as long";
  return static_cast<long>((clocks[2] - clocks[1]) / 12);
}

// "12 Byte, 18 Zyklen = 19,5 µs": the cycles.
long CyclesIn(const std::string& sum) {
  std::smatch m;
  const std::regex cycles(R"((\d+) Zykl)");
  return std::regex_search(sum, m, cycles) ? std::stol(m[1]) : -1;
}

// Blanks and tabs at the start of line `line`.
size_t LeadingBlanks(Fl_Text_Buffer* b, int line) {
  size_t n = 0;
  for (int p = b->skip_lines(0, line - 1); p < b->length() && (b->byte_at(p) == ' ' || b->byte_at(p) == '\t'); ++p)
    ++n;
  return n;
}

void Key(MyEdi* e, int key, const char* text = "") { KeyInEditor(e, key, text); }

}  // namespace

TEST_F(CostColumnTest, AssemblerLinesShowTheListingAndALoopSumsToWhatTheSimulatorCounts) {
  MyEdi* e = OpenAndBuild("cost_loop.asm");
  CostColumn* col = Column(e);
  ASSERT_FALSE(col->Rows().empty()) << ReadFile(tmp / "cost_loop.log");
  EXPECT_GT(e->linenumber_width(), e->NumberWidth()) << "the column takes its room";

  // Beside every line with code: its address, its bytes as the listing has them (or
  // their count) and its cycles.
  const std::map<int, std::string> listed = ListedBytes(ReadFile(tmp / "cost_loop.rst"));
  ASSERT_FALSE(listed.empty());
  for (const auto& l : listed) {
    SCOPED_TRACE("line " + std::to_string(l.first));
    const std::string shown = col->TextOf(l.first);
    ASSERT_FALSE(shown.empty());
    std::string bytes;
    for (unsigned char c : col->RowOf(l.first)->cost.code) {
      char h[4];
      snprintf(h, sizeof h, "%02X", c);
      bytes += h;
    }
    EXPECT_EQ(bytes, l.second);
    if (l.second.size() <= 6) {
      std::string spaced;
      for (size_t i = 0; i < l.second.size(); i += 2) spaced += (i ? " " : "") + l.second.substr(i, 2);
      EXPECT_NE(shown.find(spaced), std::string::npos) << shown;
    }
  }
  for (int no_code : {1, 2, 3, 4, 24}) EXPECT_EQ(col->TextOf(no_code), "") << no_code;
  EXPECT_EQ(col->TextOf(9).substr(0, 4), "000A") << "djnz r7,inner at 0x0A";

  // One pass of the loop from "body" to its jump back runs lines 11 to 20, the
  // subroutine (21, 22) and the far return (25); the table between them takes no time.
  SelectLines(e, 11, 25);
  const std::string sum = StatusCost();
  EXPECT_EQ(CyclesIn(sum), CyclesOfOnePass(tmp / "cost_loop.ihx", col->RowOf(11)->cost.addr)) << sum;
  EXPECT_NE(sum.find(" µs"), std::string::npos) << sum;
}

TEST_F(CostColumnTest, CLinesShowTheirCodeAndALoopSumsToWhatTheSimulatorCounts) {
  MyEdi* e = OpenAndBuild("cost_loop.c");
  CostColumn* col = Column(e);
  // The statements and the closing braces with their returns; the heads, the
  // declarations and the loop head made no code of their own.
  EXPECT_EQ(RowLines(col), (std::vector<int>{8, 9, 14, 15, 16, 18})) << ReadFile(tmp / "cost_loop.err");
  ASSERT_NE(col->RowOf(14), nullptr);
  const std::regex c_row(R"( *(\d+) B +(\d+) Z)");
  for (int line : RowLines(col)) {
    std::smatch m;
    const std::string shown = col->TextOf(line);
    ASSERT_TRUE(std::regex_match(shown, m, c_row)) << shown;
    EXPECT_EQ(std::stoi(m[1]), col->RowOf(line)->cost.bytes()) << line;
    EXPECT_GT(std::stoi(m[2]), 0) << line;
  }
  // One pass of the endless loop: its three statements and the function the last one
  // calls, which lies above it; the lines between have no code.
  SelectLines(e, 6, 16);
  EXPECT_EQ(CyclesIn(StatusCost()), CyclesOfOnePass(tmp / "cost_loop.ihx", col->RowOf(14)->cost.addr))
      << StatusCost();
}

// Lines edited since the build turn grey, lines that only move keep their rows and
// their colour, and the next build shows every line again as it is now.
TEST_F(CostColumnTest, EditsGreyTheirLinesUntilTheNextBuild) {
  MyEdi* e = OpenAndBuild("cost_loop.asm");
  CostColumn* col = Column(e);
  const std::vector<int> built = RowLines(col);
  ASSERT_FALSE(built.empty());
  Fl_Text_Buffer* b = e->buffer();
  auto LineEnd = [&](int line) { return b->line_end(b->skip_lines(0, line - 1)); };
  auto LineStart = [&](int line) { return b->skip_lines(0, line - 1); };
  auto Shifted = [&](int from, int by) {
    std::vector<int> v;
    for (int l : built) v.push_back(l >= from ? l + by : l);
    return v;
  };
  struct Step {
    const char* what;
    std::function<void()> edit;
    std::vector<int> rows, stale;
  } steps[] = {
      {"a blank typed into line 9", [&] { e->insert_position(LineEnd(9)); Key(e, ' ', " "); },
       built, {9}},
      {"Enter at the end of line 5: a new line 6, the rest moves down",
       [&] { e->insert_position(LineEnd(5)); Key(e, FL_Enter); }, Shifted(6, 1), {10}},
      {"BackSpace on that empty line: back up", [&] {
         e->insert_position(LineStart(6) + static_cast<int>(LeadingBlanks(b, 6)));
         while (e->insert_position() > LineStart(6)) Key(e, FL_BackSpace);
         Key(e, FL_BackSpace);
       },
       built, {9}},
      {"a whole line pasted before line 11", [&] { b->insert(LineStart(11), "\tnop\n"); },
       Shifted(11, 1), {9}},
      {"undone", [&] { b->undo(); }, built, {9}},
      {"line 8 changed by a replacement over lines 7 to 9",
       [&] { b->replace(LineStart(7), LineEnd(9), "\tmov\tr6,#3\nouter:\tmov\tr7,#20\ninner:\tdjnz\tr7,inner "); },
       built, {8, 9}},
      {"lines 12 and 13 cut", [&] { b->remove(LineStart(12), LineStart(14)); }, {}, {}},
  };
  for (Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.edit();
    if (std::string(st.what) == "lines 12 and 13 cut") {
      // Their rows go; the lines after come up by two.
      st.rows.clear();
      for (int l : built)
        if (l < 12) st.rows.push_back(l);
        else if (l > 13) st.rows.push_back(l - 2);
      st.stale = {8, 9};
    }
    EXPECT_EQ(RowLines(col), st.rows);
    EXPECT_EQ(StaleLines(col), st.stale);
  }
  SelectLines(e, 8, 9);
  EXPECT_NE(StatusCost().find("(teils geändert)"), std::string::npos) << StatusCost();

  Build();
  EXPECT_EQ(StaleLines(col), std::vector<int>{});
  EXPECT_EQ(col->RowOf(8)->cost.code, (std::vector<unsigned char>{0x7F, 20})) << "mov r7,#20";
  EXPECT_EQ(RowLines(col).size(), built.size() - 2);
}

// What a build left is shown when the file is opened: as it is when the source is not
// newer, all grey when it is; a tool run that changes nothing leaves the column as it
// is, and one that removes the listings takes it away.
TEST_F(CostColumnTest, OpenedFilesShowTheirLastBuild) {
  OpenAndBuild("cost_loop.asm");
  const std::string src = tmp / "cost_loop.asm";
  ResetApp();
  MyEdi* e = OpenTab(src);
  ASSERT_NE(e, nullptr);
  CostColumn* col = Column(e);
  EXPECT_FALSE(col->Rows().empty());
  EXPECT_EQ(StaleLines(col), std::vector<int>{});

  // A line edited, then a tool that builds nothing: the grey line stays grey.
  e->insert_position(e->buffer()->line_end(e->buffer()->skip_lines(0, 8)));
  Key(e, ' ', " ");
  dialogs.inputs.push_back("true");
  cb_Shell(nullptr, nullptr);
  EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 30));
  EXPECT_EQ(StaleLines(col), std::vector<int>{9});

  // The listings removed by a tool: the column goes, and the margin is the numbers' again.
  const std::string rm = "rm -f '" + tmp / "cost_loop.rst" + "' '" + tmp / "cost_loop.lst" + "'";
  dialogs.inputs.push_back(rm.c_str());
  cb_Shell(nullptr, nullptr);
  EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 30));
  EXPECT_TRUE(col->Rows().empty());
  EXPECT_EQ(e->linenumber_width(), e->NumberWidth());

  // A source saved after its build: everything it shows is grey.
  OpenAndBuild("cost_loop.asm");
  ResetApp();
  struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
  clock_gettime(CLOCK_REALTIME, &later[1]);
  later[1].tv_sec += 5;
  ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), later, 0), 0);
  e = OpenTab(src);
  col = Column(e);
  ASSERT_FALSE(col->Rows().empty());
  EXPECT_EQ(StaleLines(col), RowLines(col));
}

// A C module linked into another one's image reads its lines from that image's debug
// file: the second module of a makefile's image, and a project's module whose own debug
// file is left over from something else.
TEST_F(CostColumnTest, CModulesShowTheCodeOfTheImageTheyWereLinkedInto) {
  BuildModules(tmp);
  const int led_first = MarkerLine("dbg_led.c", "@led-first");
  const int call_led = MarkerLine("dbg_main.c", "@call-led");
  ASSERT_GT(led_first, 0);
  ASSERT_GT(call_led, 0);
  MyEdi* led = OpenTab(tmp / "dbg_led.c");
  ASSERT_NE(led, nullptr);
  ASSERT_NE(Column(led)->RowOf(led_first), nullptr) << "dbg_led.c has no image of its own";
  EXPECT_GT(Column(led)->RowOf(led_first)->cost.bytes(), 0);

  Project p;
  p.sources = {"dbg_led.c", "dbg_main.c"};
  p.target.part = "STC89C52RC";  // the fixture keeps data in external RAM
  ASSERT_TRUE(Ws().project().Create(tmp / "proj.qwp", p));
  Build();
  ASSERT_TRUE(FileExists(tmp / "proj.ihx")) << ReadFile(tmp / "proj.log");
  // dbg_main.cdb, the makefile's, says nothing any more about what the project built.
  WriteFile(tmp / "dbg_main.cdb", "M:dbg_main\n");
  MyEdi* main = OpenTab(tmp / "dbg_main.c");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(Column(main)->RowOf(call_led), nullptr);
  EXPECT_EQ(StaleLines(Column(main)), std::vector<int>{});
  ASSERT_NE(Column(led)->RowOf(led_first), nullptr);
  // Without the project the module goes back to its folder's images.
  Ws().project().Close();
  EXPECT_EQ(Column(main)->RowOf(call_led), nullptr);
}

// "Bytes und Zyklen" hides the column and the sum, and shows them again; the time goes
// by the target's clock and its clocks per machine cycle.
TEST_F(CostColumnTest, TheSettingAndTheTargetsClock) {
  MyEdi* e = OpenAndBuild("cost_loop.asm");
  const int with = e->linenumber_width();
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(Menu()->find_item(COST_COLUMN_ITEM_PATH));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->value()) << "on at first";

  SelectLines(e, 13, 13);  // mul ab: 1 byte, 4 cycles
  struct Case {
    const char* part;
    unsigned long hz;
    const char* text;
  } cases[] = {
      {"8052", 12000000, "1 Byte, 4 Zyklen = 4,0 µs"},
      {"8052", 11059200, "1 Byte, 4 Zyklen = 4,3 µs"},
      {"STC15W408AS", 24000000, "1 Byte, 4 Zyklen = 0,2 µs"},  // one clock a cycle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TargetSettings t;
    t.part = c.part;
    t.clock_hz = c.hz;
    ASSERT_TRUE(Ws().target().Set(t));
    e->handle(FL_KEYUP);
    EXPECT_EQ(StatusCost(), c.text);
  }

  Menu()->picked(item);  // the toolkit flips the tick, then calls the handler
  EXPECT_FALSE(item->value());
  EXPECT_EQ(e->linenumber_width(), e->NumberWidth());
  EXPECT_EQ(StatusCost(), "");
  e->handle(FL_KEYUP);
  EXPECT_EQ(StatusCost(), "") << "no sum without the column";
  Menu()->picked(item);
  EXPECT_EQ(e->linenumber_width(), with);
  e->handle(FL_KEYUP);
  EXPECT_NE(StatusCost(), "");
  // No selection: nothing to sum.
  e->buffer()->unselect();
  e->handle(FL_KEYUP);
  EXPECT_EQ(StatusCost(), "");
}
