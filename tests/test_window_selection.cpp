// A selection that starts at a bracket, made on the real keyboard or with the mouse,
// stays whole and is copied whole.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/platform.H>

#include <functional>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

std::string WinId() { return std::to_string(fl_xid(Win())); }

// Window coordinates of the cursor place before character `pos`, half a line down.
std::string At(MyEdi* e, int pos) {
  int x = 0, y = 0;
  e->position_to_xy(pos, &x, &y);
  return std::to_string(x + 1) + " " + std::to_string(y + 8);
}

}  // namespace

TEST(RealWindowSelection, SelectionFromBracketIsCopiedWhole) {
  StartApp();
  TempDir tmp;
  FakeDialogs dialogs;
  struct Case {
    const char* what;
    const char* text;
    std::function<void(MyEdi*)> select;
    const char* copied;
  } cases[] = {
      {"Shift+End from '('", "(xy) z",
       [](MyEdi* e) {
         e->insert_position(0);
         Xdo("key shift+End");
       },
       "(xy) z"},
      {"mouse drag over a block", "{a; b;} c",
       [](MyEdi* e) {
         Xdo("mousemove --window " + WinId() + " " + At(e, 0) + " mousedown 1");
         Pump(0.2);
         Xdo("mousemove --window " + WinId() + " " + At(e, 7));
         Pump(0.2);
         Xdo("mouseup 1");
       },
       "{a; b;}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = dialogs.OpenFile(tmp / "k.c", c.text);
    Pump(0.3);
    Fl::focus(e);
    Xdo("windowfocus --sync " + WinId());
    Pump(0.2);
    c.select(e);
    Pump(0.5);
    Xdo("key ctrl+c");
    Pump(0.3);

    // Paste into a new document, as the user would to see what was copied.
    cb_Neu(nullptr, nullptr);
    cb_Einf(nullptr, nullptr);
    EXPECT_EQ(Text(), c.copied);
  }
}
