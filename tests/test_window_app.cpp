// The built program in a real window, driven from outside like a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/gui.h"
#include "support/x11.h"

namespace {

std::string WindowName(unsigned long id) {
  std::string out = Xdo("getwindowname " + std::to_string(id));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

TEST(RealWindow, StartsWithTitleAndCannotBeClosed) {
  TempDir tmp;
  Child app(QW_BINARY_DIR "/quarzwerk", tmp.path());
  unsigned long win = WaitForWindow("^Quarzwerk - ", 20);
  ASSERT_NE(win, 0u) << "the main window did not appear";
  EXPECT_EQ(WindowName(win), "Quarzwerk - ");

  Xdo("windowfocus --sync " + std::to_string(win));
  Xdo("key Escape");
  usleep(300000);
  EXPECT_TRUE(app.Running()) << "Escape ended the program";
  EXPECT_EQ(WaitForWindow("^Quarzwerk - ", 2), win) << "Escape closed the window";

  SendCloseRequest(win);
  usleep(500000);
  EXPECT_TRUE(app.Running()) << "the close request ended the program";
  EXPECT_EQ(WaitForWindow("^Quarzwerk - ", 2), win) << "the close request closed the window";
  Shot shot = Grab(win);
  EXPECT_GE(shot.w, 792);
  EXPECT_GE(shot.h, 593);
}
