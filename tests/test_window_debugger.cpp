// The debugger in the real window, driven through the X server with xdotool: the keys
// start and step the session, a watch typed into the pane's field after a click on it,
// the value that changed drawn in red on the screen, Ctrl+F9 and the right mouse button
// in the editor, F9 and a run to the breakpoint, Shift+F5 to end.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <string>
#include <vector>

#include "app/debugpane.h"
#include "app/mainwindow.h"
#include "app/watchtable.h"
#include "editor/MyEdi.h"
#include "support/debugfix.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"
#include "workspace/debugmodel.h"
#include "workspace/workspace.h"
// Last: its X11 header defines None, a name of the debugger's memory spaces.
#include <FL/platform.H>

namespace {

DebugSession& D() { return Ws().debugger(); }
DebugPane* P() { return Win()->debug_pane(); }

std::string Xid() { return std::to_string(fl_xid(Win())); }

// Keys through the X server to the window, then the event loop until the session has
// shown its next stop.
bool Keys(const std::string& keys) {
  const size_t before = D().StopsShown();
  Xdo("windowfocus --sync " + Xid());
  Xdo("key " + keys);
  return PumpUntil([&] { return D().StopsShown() > before && D().Standing(); }, 30);
}

void Click(int x, int y, int button = 1) {
  Xdo("mousemove --window " + Xid() + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
      std::to_string(button));
  Pump(0.2);
}

// Pixels near red (the changed colour, antialiased) in a rectangle of the window.
int RedInk(const Shot& s, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h && j < s.h; ++j)
    for (int i = x; i < x + w && i < s.w; ++i) {
      const uint32_t p = s.at(i, j);
      if ((p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90) ++n;
    }
  return n;
}

}  // namespace

TEST(RealWindowDebugger, KeysTheMouseAndTypingDriveASession) {
  TempDir tmp("qw-wdbg");
  StartApp();
  FakeDialogs dialogs;
  BuildModules(tmp);
  MyEdi* e = OpenTab(tmp / "dbg_main.c");
  ASSERT_NE(e, nullptr);
  Win()->resize(Win()->x(), Win()->y(), 1300, 860);
  Pump(0.3);

  ASSERT_TRUE(Keys("F5")) << "F5 shows no stop";
  EXPECT_EQ(D().PcLine(e), MarkerLine("dbg_main.c", "name[0] = 'a';"));
  ASSERT_TRUE(Keys("F10"));

  // A click on the watch field, a name typed, Enter: the watch is there and the keyboard
  // back in the editor.
  Fl_Input* field = P()->WatchInput();
  Click(field->x() + 20, field->y() + field->h() / 2);
  EXPECT_EQ(Fl::focus(), field);
  Xdo("type --delay 20 name");
  Xdo("key Return");
  ASSERT_TRUE(PumpUntil([] { return D().Watches() == std::vector<std::string>{"name"}; }, 5));
  EXPECT_EQ(Fl::focus(), e);

  // The next step changes the array: its value is drawn red, the row's name is not.
  ASSERT_TRUE(Keys("F10"));
  Pump(0.3);
  WatchTable* t = P()->WatchList();
  ASSERT_EQ(t->RowText(0), "name | unsigned char [5] |  | \"a\\x05\"");
  const int row_y = t->y() + 2 + t->col_header_height();
  const int dec_x = t->x() + 2 + t->col_width(0) + t->col_width(1) + t->col_width(2);
  const Shot shot = Grab(fl_xid(Win()));
  ASSERT_GT(shot.w, 0);
  EXPECT_GE(RedInk(shot, dec_x, row_y, t->col_width(3), WatchTable::kRowHeight), 5)
      << "the changed value is not red; screenshot "
      << (shot.SavePPM(tmp / "watch.ppm") ? tmp / "watch.ppm" : "");
  EXPECT_EQ(RedInk(shot, t->x() + 2, row_y, t->col_width(0), WatchTable::kRowHeight), 0);

  // Ctrl+F9 on a word of the source watches it.
  const std::string text = BufText(e->buffer());
  e->insert_position(static_cast<int>(text.find("counter++")) + 2);
  Xdo("windowfocus --sync " + Xid());
  Xdo("key ctrl+F9");
  ASSERT_TRUE(PumpUntil([] { return D().Watches().size() == 2; }, 5));
  EXPECT_EQ(D().Watches().back(), "counter");

  // The right mouse button on a line: the menu's "Haltepunkt" sets it there, and F5
  // runs to it.
  const int led_call = static_cast<int>(text.find("led_set(v);"));
  e->insert_position(led_call);
  e->show_insert_position();
  Pump(0.2);
  int x = 0, y = 0;
  ASSERT_TRUE(e->position_to_xy(led_call + 2, &x, &y));
  dialogs.popups = {3};
  Click(x, y + 5, 3);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Kopieren|Einfügen|Beobachten|Haltepunkt|Bis Cursor");
  EXPECT_EQ(D().BreakLines(e), std::vector<int>{MarkerLine("dbg_main.c", "@call-led")});
  ASSERT_TRUE(Keys("F5"));
  EXPECT_EQ(D().PcLine(e), MarkerLine("dbg_main.c", "@call-led"));
  EXPECT_EQ(std::string(P()->Message()->label()).rfind("Haltepunkt erreicht", 0), 0u);

  Xdo("windowfocus --sync " + Xid());
  Xdo("key shift+F5");
  EXPECT_TRUE(PumpUntil([] { return !D().Active(); }, 10));
  EXPECT_FALSE(P()->visible());
  EXPECT_TRUE(dialogs.Texts("alert").empty());
}
