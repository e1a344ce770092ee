// The built program in a real window, driven from outside like a user would.
#include <gtest/gtest.h>

#include <string>

#include "support/gui.h"
#include "support/x11.h"

TEST(RealWindow, StartsWithTitleAndCannotBeClosed) {
  TempDir tmp;
  Child app(QW_BINARY_DIR "/quarzwerk", tmp.path());
  unsigned long win = app.WaitForWindow("^Quarzwerk - ", 20);
  ASSERT_NE(win, 0u) << "the main window did not appear";
  EXPECT_EQ(WindowName(win), "Quarzwerk - ");
  // The window stays: for half a second neither the program ends nor the window goes.
  auto closed = [&] { return !app.Running() || app.WaitForWindow("^Quarzwerk - ", 0) != win; };

  Xdo("windowfocus --sync " + std::to_string(win));
  Xdo("key Escape");
  EXPECT_FALSE(WaitUntil(closed, 0.5)) << "Escape ended the program or closed the window";

  SendCloseRequest(win);
  EXPECT_FALSE(WaitUntil(closed, 0.5)) << "the close request ended the program or closed the window";
  Shot shot = Grab(win);
  EXPECT_GE(shot.w, 792);
  EXPECT_GE(shot.h, 593);
}
