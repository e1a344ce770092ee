// The real keyboard through the real "Zu Zeile" dialog, without a window manager: Ctrl+G
// to the last line of a file longer than the view, typing there, and the typed text is
// drawn on the screen inside the editor (not under the message pane) and is in the file
// after Ctrl+S.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <memory>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/msgpane.h"
#include "editor/MyEdi.h"
#include "support/gui.h"
#include "support/modal.h"
#include "support/x11.h"

namespace {

// The window's picture once two grabs in a row agree.
Shot Settled(unsigned long win) {
  Shot last = Grab(win);
  for (int i = 0; i < 40; ++i) {
    Pump(0.05);
    Shot now = Grab(win);
    if (now.w == last.w && now.px == last.px) return now;
    last = now;
  }
  return last;
}

struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

}  // namespace

TEST(RealKeyboard, GoToTheLastLineTypeAndSave) {
  StartApp();
  TempDir tmp;
  std::string text;
  for (int i = 1; i <= 80; ++i) text += "; Zeile " + std::to_string(i) + "\n";
  const std::string path = tmp / "f.asm";
  MyEdi* e = OpenTab(path, text);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(Win()->MessagePaneShown());
  Pump(0.3);
  const std::string main_id = std::to_string(fl_xid(Win()));
  Xdo("windowfocus --sync " + main_id);

  // Ctrl+G shows the toolkit's own input dialog; it is answered from the keyboard.
  auto polls = std::make_shared<int>(0);
  WhenShown([=] {
    Fl_Window* d = Fl::modal();
    if (!d || d == Win() || !d->shown() || ++*polls < 20) return false;
    Xdo("windowfocus --sync " + std::to_string(fl_xid(d)));
    Xdo("type --delay 30 81");
    Xdo("key Return");
    return true;
  });
  Xdo("key ctrl+g");
  ASSERT_TRUE(PumpUntil([&] { return !Fl::modal() && e->LineOf(e->insert_position()) == 81; }, 10))
      << "the dialog did not take the cursor to the last line";
  // The window has the keyboard again, as a window manager or a click would give it.
  Xdo("windowfocus --sync " + main_id);
  Pump(0.2);
  const Shot before = Settled(fl_xid(Win()));

  Xdo("type --delay 30 HALLO");
  ASSERT_TRUE(PumpUntil([&] { return Text().find("HALLO") != std::string::npos; }, 5))
      << "the typed keys did not reach the editor";
  EXPECT_EQ(Text(), text + "HALLO");
  const Shot after = Settled(fl_xid(Win()));

  // Where the text is drawn: the last line, whole inside the editor, above the pane.
  ASSERT_TRUE(e->LineInView(e->insert_position()));
  int lx = 0, ly = 0;
  ASSERT_TRUE(e->position_to_xy(e->buffer()->line_start(e->insert_position()), &lx, &ly));
  fl_font(e->textfont(), e->textsize());
  const Box line{e->x(), ly, e->w(), fl_height()};
  const Box editor{e->x(), e->y(), e->w(), e->h()};
  const Box pane{Win()->messages()->x(), Win()->messages()->y(), Win()->messages()->w(), Win()->messages()->h()};
  EXPECT_LE(ly + fl_height(), Win()->messages()->y());
  int in_line = 0, elsewhere_in_editor = 0, in_pane = 0;
  ASSERT_EQ(before.w, after.w);
  for (int y = 0; y < after.h; ++y)
    for (int x = 0; x < after.w; ++x) {
      if (before.at(x, y) == after.at(x, y)) continue;
      if (line.Holds(x, y)) ++in_line;
      else if (editor.Holds(x, y)) ++elsewhere_in_editor;
      if (pane.Holds(x, y)) ++in_pane;
    }
  EXPECT_GE(in_line, 40) << "the typed word is not drawn in its line";
  EXPECT_EQ(elsewhere_in_editor, 0);
  EXPECT_EQ(in_pane, 0) << "typing drew over the message pane";
  if (HasFailure()) {
    const std::string keep = std::string(QW_BINARY_DIR) + "/tests/RealKeyboard.ppm";
    after.SavePPM(keep);
    ADD_FAILURE() << "screenshot " << keep;
  }

  Xdo("key ctrl+s");
  EXPECT_TRUE(PumpUntil([&] { return ReadFile(path) == text + "HALLO"; }, 5)) << ReadFile(path);
}
