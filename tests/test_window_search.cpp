// Searching in the real window through the keyboard: the search dialog offers the last
// text selected, so that typing replaces it; F3 and Shift+F3 walk through the matches;
// Ctrl+Shift+F lists the matches of the folder's sources and F8 opens them.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

bool Poll(double seconds, const std::function<bool()>& done) { return WaitUntil(done, seconds); }

// A mapped window of the program other than the main window: a dialog.
unsigned long WaitForDialog(unsigned long main, double seconds) {
  unsigned long found = 0;
  Poll(seconds, [&] {
    for (unsigned long id : WindowIds(Xdo("search --onlyvisible --class Quarzwerk")))
      if (id != main) return (found = id) != 0;
    return false;
  });
  return found;
}

bool WaitGone(unsigned long id, double seconds) {
  return Poll(seconds, [&] {
    std::vector<unsigned long> v = WindowIds(Xdo("search --onlyvisible --class Quarzwerk"));
    return std::find(v.begin(), v.end(), id) == v.end();
  });
}

void Focus(unsigned long id) { Xdo("windowfocus --sync " + std::to_string(id)); }

// Answers the dialog the last key opened: focuses it and sends the xdotool commands.
::testing::AssertionResult Answer(unsigned long win, const std::vector<std::string>& commands) {
  unsigned long d = WaitForDialog(win, 5);
  if (!d) return ::testing::AssertionFailure() << "no dialog appeared";
  Focus(d);
  usleep(200000);
  for (const std::string& c : commands) Xdo(c);
  if (!WaitGone(d, 5)) return ::testing::AssertionFailure() << "the dialog stayed open";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(RealWindowSearch, TypingReplacesTheOfferedTextAndF8OpensWhatFindInFilesFound) {
  ASSERT_TRUE(WaitForDisplay(30));
  TempDir tmp;
  const std::string config = tmp / "config";
  ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tmp / "lib").c_str(), 0755), 0);
  const std::string file = tmp / "main.asm";
  WriteFile(file, "\tnop\n\tmov a,r7\n\tMOV r6,a\n\tmov r7,a\n");
  const std::string other = tmp / "lib/delay.asm";
  WriteFile(other, "; delay\n\n\tdjnz r7,warte\n");
  const std::string start = tmp / "start.sh";
  WriteFile(start, "#!/bin/sh\nXDG_CONFIG_HOME=" + ShellQuote(config) + " exec " +
                       ShellQuote(QW_BINARY_DIR "/quarzwerk") + " main.asm\n");
  chmod(start.c_str(), 0755);

  Child app(start, tmp.path());
  unsigned long win = app.WaitForWindow("main\\.asm$", 20);
  ASSERT_NE(win, 0u) << "the file named on the command line was not opened";
  Focus(win);

  // "nop" first; the second dialog offers it selected, and "mov" replaces it.
  Xdo("key ctrl+f");
  ASSERT_TRUE(Answer(win, {"type nop", "key Return"})) << "the first search";
  Focus(win);
  Xdo("key ctrl+f");
  ASSERT_TRUE(Answer(win, {"type mov", "key Return"})) << "the second search";
  Focus(win);
  // F3 twice to the last "mov", Shift+F3 back to the one before; typing replaces the
  // selected match.
  Xdo("key F3 F3 shift+F3");
  Xdo("type X");
  Xdo("key shift+F3");
  Xdo("type Y");
  Xdo("key ctrl+s");
  const std::string want = "\tnop\n\tY a,r7\n\tX r6,a\n\tmov r7,a\n";
  EXPECT_TRUE(Poll(5, [&] { return ReadFile(file) == want; }))
      << "on disk:\n[" << ReadFile(file) << "]\nexpected:\n[" << want << "]";

  // Find in files offers the last search text selected too; F8 opens the match.
  Xdo("key ctrl+shift+f");
  ASSERT_TRUE(Answer(win, {"type WARTE", "key Return"})) << "find in files";
  Focus(win);
  usleep(500000);
  Xdo("key F8");
  EXPECT_TRUE(Poll(5, [&] { return WindowName(win) == "Quarzwerk - " + other; })) << "title: " << WindowName(win);
  // The cursor stands at the start of line 3: typing goes there.
  Xdo("type W");
  Xdo("key ctrl+s");
  const std::string other_want = "; delay\n\nW\tdjnz r7,warte\n";
  EXPECT_TRUE(Poll(5, [&] { return ReadFile(other) == other_want; }))
      << "on disk:\n[" << ReadFile(other) << "]\nexpected:\n[" << other_want << "]";
  app.Stop();
}
