// The debugger in the main window: "De&bug" refuses an image that is missing or older than
// its source; on a fresh image the keys start s51, step and end, the pane shows the state
// and the editor marks the program counter's line; breakpoint marks follow the text.
#include <FL/Fl.H>
#include <FL/Fl_Tabs.H>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/debugpane.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// Drives the debugger through the real main window: a test opens a source in a temporary folder,
// presses the keys a user would, then reads the result from the workspace's debugger, the editor's
// marked lines and the pane's labels. Starting, stepping and quitting finish in the event loop, so
// a check that depends on them polls with a time limit. The debugger is reached through the shared
// workspace, not owned by a test, so a session left active has to be ended before the next test.
// PcLine 0 stands for no marked line.
const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

void Key(int key, int state = 0) { PressShortcut(key, state); }

bool Until(const std::function<bool()>& done, double seconds = 30) { return PumpUntil(done, seconds); }

// Gives an empty string while there is no pane or no label, so it can be streamed into a failure
// message at any moment; a std::string must not be built from a null label.
std::string PaneMessage() {
  DebugPane* p = Win()->debug_pane();
  return p && p->Message()->label() ? p->Message()->label() : "";
}

void CursorToLine(MyEdi* e, int line) {
  e->insert_position(e->buffer()->skip_lines(0, line - 1));
}

class Debugger : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    ASSERT_FALSE(tmp.path().empty());
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early, possibly with a session active. Quit only asks
    // for the end, so the wait lets it finish while the temporary folder still exists.
    if (Ws().debugger().Active()) {
      Ws().debugger().Quit();
      Until([] { return !Ws().debugger().Active(); }, 10);
    }
  }
  // "&Uebersetzen" on the active document; the build runs in the event loop.
  static void Compile() {
    cb_Uebersetzen(nullptr, nullptr);
    // Waits for the end of the build, not for its success; callers check the files it should have
    // written.
    EXPECT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120)) << "the build did not end";
  }
  // The assembler fixture, opened and built with "&Uebersetzen".
  MyEdi* BuildAsm() {
    WriteFile(tmp / "dbg_map.inc", ReadFile(kData + "dbg_map.inc"));
    MyEdi* e = OpenTab(tmp / "dbg_map.asm", ReadFile(kData + "dbg_map.asm"));
    EXPECT_NE(e, nullptr);
    // ASSERT macros need a function returning void, so this one reports with EXPECT and returns
    // null, which the callers then assert on.
    if (!e) return nullptr;
    Compile();
    EXPECT_TRUE(FileExists(tmp / "dbg_map.ihx")) << ReadFile(tmp / "dbg_map.log");
    EXPECT_TRUE(FileExists(tmp / "dbg_map.rst")) << ReadFile(tmp / "dbg_map.log");
    return e;
  }

  TempDir tmp{"qw-dbg"};
};

}  // namespace

TEST_F(Debugger, StartIsRefusedWithoutAFreshImage) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(MyEdi*, const std::string& dir)> prepare;
    std::string want;  // the alert, with DIR for the folder
  } cases[] = {
      {"never built", "a.asm", [](MyEdi*, const std::string&) {},
       "Erst übersetzen: --DIR/a.ihx-- fehlt."},
      {"image older than the source", "b.asm",
       [](MyEdi*, const std::string& dir) {
         WriteFile(dir + "/b.ihx", ":00000001FF\n");
         // The second entry is the modification time: 1000 seconds after the epoch, older than any
         // source written now, so the test need not sleep between two writes.
         struct timespec t[2] = {{1000, 0}, {1000, 0}};
         utimensat(AT_FDCWD, (dir + "/b.ihx").c_str(), t, 0);
       },
       "Erst übersetzen: --DIR/b.ihx-- ist älter als --DIR/b.asm--."},
      {"changed and not saved", "c.c",
       [](MyEdi* e, const std::string& dir) {
         // The image is written after the tab is opened, so the unsaved insertion below is what is
         // left to refuse.
         WriteFile(dir + "/c.ihx", ":00000001FF\n");
         e->buffer()->insert(0, "x");
       },
       "Erst speichern und übersetzen: --DIR/c.c-- ist geändert."},
      {"no source kind the tools take", "d.txt",
       [](MyEdi*, const std::string& dir) { WriteFile(dir + "/d.ihx", ":00000001FF\n"); },
       "Nur eine Assembler- oder C-Quelle kann im Simulator laufen: --DIR/d.txt--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = OpenTab(tmp / c.file, "\tnop\n");
    ASSERT_NE(e, nullptr);
    c.prepare(e, tmp.path());
    FakeDialogs dialogs;
    Key(FL_F + 5);
    std::string want = c.want;
    // Each pass replaces one DIR; the b.asm text needs two.
    for (size_t at; (at = want.find("DIR")) != std::string::npos;) want.replace(at, 3, tmp.path());
    // Comparing the whole list also proves that there was exactly one alert.
    EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{want});
    EXPECT_FALSE(Ws().debugger().Active());
    EXPECT_TRUE(!Win()->debug_pane() || !Win()->debug_pane()->visible());
    EXPECT_EQ(Ws().debugger().PcLine(e), 0);
  }
}

TEST_F(Debugger, BuildStartAndStepMovesTheMarkedLine) {
  MyEdi* e = BuildAsm();
  ASSERT_NE(e, nullptr);
  // Taken before the pane first shows, to prove that the tabs shrink for it and get exactly this
  // width back at the end.
  const int tabs_w = Tabs()->w();
  FakeDialogs dialogs;
  Key(FL_F + 5);
  ASSERT_TRUE(Ws().debugger().Active()) << (dialogs.shown.empty() ? "" : dialogs.shown[0].text);
  ASSERT_NE(Win()->debug_pane(), nullptr);
  EXPECT_TRUE(Win()->debug_pane()->visible());
  EXPECT_LT(Tabs()->w(), tabs_w) << "the pane must not cover the tabs";
  ASSERT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == 4; })) << PaneMessage();
  EXPECT_EQ(std::string(Win()->debug_pane()->Value(DebugPane::kPC)->label()).find("0000") !=
                std::string::npos,
            true);

  // ljmp main; mov sp,#0x30; cpl P1.0 (the pane shows P1 with bit 0 cleared).
  for (int want : {12, 13, 14}) {
    // Each step is waited for before the next key, since the mark moves only when the simulator's
    // answer has come in.
    Key(FL_F + 11);
    EXPECT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == want; })) << "want line " << want << ", "
                                                               << PaneMessage();
  }
  EXPECT_NE(std::string(Win()->debug_pane()->Value(DebugPane::kP1)->label()).find("FE"),
            std::string::npos);
  EXPECT_EQ(Win()->debug_pane()->Value(DebugPane::kP1)->labelcolor(), DebugPane::kChangedColor);
  EXPECT_TRUE(dialogs.shown.empty());

  Key(FL_F + 5, FL_SHIFT);
  EXPECT_TRUE(Until([] { return !Ws().debugger().Active(); }, 10));
  EXPECT_EQ(Ws().debugger().PcLine(e), 0);
  EXPECT_FALSE(Win()->debug_pane()->visible());
  EXPECT_EQ(Tabs()->w(), tabs_w);
}

TEST_F(Debugger, BreakpointSetWithF9StopsThere) {
  MyEdi* e = BuildAsm();
  ASSERT_NE(e, nullptr);
  CursorToLine(e, 19);  // djnz r7,delay
  // Set before any session exists; the start below has to take it over.
  Key(FL_F + 9);
  EXPECT_EQ(Ws().debugger().BreakLines(e), std::vector<int>{19});
  FakeDialogs dialogs;
  Key(FL_F + 5);
  ASSERT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == 4; })) << PaneMessage();
  Key(FL_F + 5);
  ASSERT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == 19; })) << PaneMessage();
  EXPECT_NE(PaneMessage().find("Haltepunkt"), std::string::npos) << PaneMessage();

  // A line without code gives its breakpoint to the next line with code, in words.
  CursorToLine(e, 1);  // a comment
  Key(FL_F + 9);
  EXPECT_EQ(Ws().debugger().BreakLines(e), (std::vector<int>{4, 19}));
  EXPECT_EQ(PaneMessage(), "Zeile 1 hat keinen Code: der Haltepunkt steht auf Zeile 4.");
  // F9 on a marked line takes the mark off.
  CursorToLine(e, 19);
  Key(FL_F + 9);
  EXPECT_EQ(Ws().debugger().BreakLines(e), std::vector<int>{4});
}

TEST_F(Debugger, BreakpointMarksFollowTheText) {
  MyEdi* e = OpenTab(tmp / "m.asm", "l1\nl2\nl3\nl4\nl5\n");
  ASSERT_NE(e, nullptr);
  const std::string styles = Styles();
  for (int line : {2, 4}) {
    CursorToLine(e, line);
    Key(FL_F + 9);
  }
  EXPECT_EQ(Styles(), styles) << "the marks are not style letters";
  Fl_Text_Buffer* b = e->buffer();
  struct Step {
    const char* what;
    std::function<void()> edit;
    std::vector<int> want;
  } steps[] = {
      {"typing a line above", [&] { b->insert(0, "neu\n"); }, {3, 5}},
      {"typing inside a marked line", [&] { b->insert(b->skip_lines(0, 2) + 1, "xx"); }, {3, 5}},
      {"deleting the lines above", [&] { b->remove(0, b->skip_lines(0, 2)); }, {1, 3}},
      {"deleting a marked line: its mark goes to the next one",
       [&] { b->remove(0, b->skip_lines(0, 1)); }, {1, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.edit();
    EXPECT_EQ(Ws().debugger().BreakLines(e), s.want) << BufText(b);
  }
}

TEST_F(Debugger, MissingSimulatorIsReportedInThePane) {
  MyEdi* e = BuildAsm();
  ASSERT_NE(e, nullptr);
  // Copied at once, since setenv may invalidate the pointer getenv returned.
  const std::string path = getenv("PATH");
  // Changed only after the build, which needs its own tools; the temporary folder holds no s51.
  setenv("PATH", tmp.path().c_str(), 1);
  FakeDialogs dialogs;
  Key(FL_F + 5);
  Until([] { return !Ws().debugger().Active(); }, 10);
  // Restored before the first ASSERT that could leave the test, so later tests find their tools
  // again.
  setenv("PATH", path.c_str(), 1);
  ASSERT_NE(Win()->debug_pane(), nullptr);
  EXPECT_TRUE(Win()->debug_pane()->visible());
  EXPECT_NE(PaneMessage(), "");
  EXPECT_EQ(Win()->debug_pane()->Message()->labelcolor(), DebugPane::kFaultColor);
  EXPECT_FALSE(Ws().debugger().Active());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Ws().debugger().PcLine(e), 0);
}

TEST_F(Debugger, CSourceReachesMainThroughItsDebugRecords) {
  MyEdi* e = OpenTab(tmp / "dbg_map.c", ReadFile(kData + "dbg_map.c"));
  ASSERT_NE(e, nullptr);
  Compile();
  ASSERT_TRUE(FileExists(tmp / "dbg_map.cdb")) << ReadFile(tmp / "dbg_map.err");
  CursorToLine(e, 12);  // void main(void)
  Key(FL_F + 9);
  // From the reset address, not stopped at main first.
  Ws().session().SetStopAtMain(false);
  FakeDialogs dialogs;
  Key(FL_F + 5);
  ASSERT_TRUE(Ws().debugger().Active());
  // rfind with position 0 tests for a prefix: the program must be loaded before the next F5 can
  // continue it.
  ASSERT_TRUE(Until([] { return PaneMessage().rfind("Geladen", 0) == 0; })) << PaneMessage();
  Key(FL_F + 5);
  EXPECT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == 17; })) << PaneMessage();
  Key(FL_F + 11);  // one C line: into the function the statement calls
  EXPECT_TRUE(Until([&] { return Ws().debugger().PcLine(e) == 9; })) << PaneMessage();
}
