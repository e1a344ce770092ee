// Tools in the real window: it keeps answering keys while make runs, and F8 goes to the
// compiler's error place, marked in the line-number margin.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/platform.H>

#include <chrono>
#include <functional>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/msgpane.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

// The focus is moved first because a bare `key` goes to whichever window holds the X focus; --sync
// waits until the move has happened.
void Key(const std::string& keys) {
  Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
  Xdo("key " + keys);
}

}  // namespace

TEST(WindowTools, TheWindowAnswersWhileMakeRuns) {
  TempDir tmp("qw-wtools");
  StartApp();
  FakeDialogs dialogs;
  // The sleep of four seconds outlasts the 0.3 s pump and the wait of up to 1 s for the new tab,
  // so the job can still be checked as running after Ctrl+N.
  WriteFile(tmp / "Makefile", "all:\n\t@sleep 4\n\t@echo gemacht\n");
  WriteFile(tmp / "prog.c", "int x;\n");
  ASSERT_NE(OpenTab(tmp / "prog.c"), nullptr);
  // Counted after prog.c is open, so the one extra tab expected below can only be the one Ctrl+N
  // makes.
  const int tabs = Tabs()->children();
  cb_Make(nullptr, nullptr);
  ASSERT_TRUE(Ws().job().Running());
  Pump(0.3);
  Key("ctrl+n");
  EXPECT_TRUE(PumpUntil([&] { return Tabs()->children() == tabs + 1; }, 1.0))
      << "Ctrl+N opened no tab within a second";
  EXPECT_TRUE(Ws().job().Running()) << "make still sleeps";
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 30));
  const std::string shown = BufText(Win()->messages()->TextBuffer());
  EXPECT_NE(shown.find("gemacht"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Fertig nach"), std::string::npos) << shown;
}

TEST(WindowTools, F8GoesToTheErrorLine) {
  TempDir tmp("qw-wtools");
  StartApp();
  FakeDialogs dialogs;
  const std::string src = tmp / "broken.c";
  MyEdi* e = OpenTab(src, ReadFile(std::string(QW_SOURCE_DIR) + "/tests/data/broken.c"));
  ASSERT_NE(e, nullptr);
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 60));
  ASSERT_GE(Ws().job().Log().PlaceCount(), 1u) << BufText(Win()->messages()->TextBuffer());
  // Starting at position 0 makes sure that the cursor reaches the error line through F8 alone.
  e->insert_position(0);
  e->take_focus();
  Pump(0.2);
  Key("F8");
  EXPECT_TRUE(PumpUntil([&] { return e->buffer()->count_lines(0, e->insert_position()) == 5; }, 2))
      << "cursor on line " << e->buffer()->count_lines(0, e->insert_position()) + 1;
  Pump(0.3);
  // The marker: red in the line-number margin.
  Shot shot = Grab(fl_xid(Win()));
  // Counts pixels of exactly this red in a strip 12 pixels wide at the editor's left edge, over
  // its full height.
  EXPECT_GT(shot.Count(0xD21E1E, e->x(), e->y(), 12, e->h()), 10);
}
