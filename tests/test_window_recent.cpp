// The built program started with a file on its command line: go to a line, replace,
// save, quit, and on the next start "&Letzte Dateien..." and the window's size.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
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
  for (const std::string& c : commands) Xdo(c);
  if (!WaitGone(d, 5)) return ::testing::AssertionFailure() << "the dialog stayed open";
  return ::testing::AssertionSuccess();
}

// A start script: the program with its settings in `config` and the arguments given.
std::string Starter(const TempDir& tmp, const std::string& name, const std::string& config,
                    const std::string& args) {
  const std::string path = tmp / name;
  WriteFile(path, "#!/bin/sh\nXDG_CONFIG_HOME=" + ShellQuote(config) + " exec " +
                      ShellQuote(QW_BINARY_DIR "/quarzwerk") + " " + args + "\n");
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace

TEST(RealWindowRecent, CommandLineFileGoToLineReplaceSaveAndReopenFromRecentFiles) {
  Display* keep = nullptr;  // keeps the server from resetting between the two runs
  ASSERT_TRUE(Poll(30, [&] { return (keep = XOpenDisplay(nullptr)) != nullptr; }));
  TempDir tmp;
  const std::string config = tmp / "config";
  ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
  setenv("XDG_DATA_HOME", (tmp / "").c_str(), 1);
  const std::string file = tmp / "calc.asm";
  WriteFile(file, "\tnop\n\tmov a,r7\n\tnop\nfoo: mov r7,#1\n\tmov R7,a\n");

  {
    // A relative name, as typed in a shell in the file's folder.
    Child app(Starter(tmp, "first.sh", config, "calc.asm"), tmp.path());
    unsigned long win = app.WaitForWindow("calc\\.asm$", 20);
    ASSERT_NE(win, 0u) << "the file named on the command line was not opened";
    EXPECT_EQ(WindowName(win), "Quarzwerk - " + file);

    Focus(win);
    Xdo("key ctrl+g");
    ASSERT_TRUE(Answer(win, {"type 4", "key Return"})) << "Ctrl+G";
    Focus(win);
    Xdo("type X");

    Xdo("key ctrl+h");
    // Search text, Tab, replacement, Tab Tab to "Alle ersetzen", space presses it.
    ASSERT_TRUE(Answer(win, {"type r7", "key Tab", "type r6", "key Tab Tab", "key space"}))
        << "Ctrl+H";
    ASSERT_TRUE(Answer(win, {"key Return"})) << "the count of replaced places";

    Focus(win);
    Xdo("key ctrl+s");
    const std::string want = "\tnop\n\tmov a,r6\n\tnop\nXfoo: mov r6,#1\n\tmov r6,a\n";
    EXPECT_TRUE(Poll(5, [&] { return ReadFile(file) == want; }))
        << "on disk:\n[" << ReadFile(file) << "]\nexpected:\n[" << want << "]";

    Xdo("windowsize --sync " + std::to_string(win) + " 900 700");
    usleep(300000);
    Focus(win);
    Xdo("key alt+d");
    usleep(300000);
    Xdo("key b");  // "&Beenden"
    EXPECT_EQ(app.Wait(10), 0) << "the program did not end through Beenden";
  }
  const std::string prefs = ReadFile(config + "/quarzwerk/quarzwerk.prefs");
  EXPECT_NE(prefs.find(file), std::string::npos) << prefs;

  {
    Child app(Starter(tmp, "second.sh", config, ""), tmp.path());
    unsigned long win = app.WaitForWindow("^Quarzwerk - $", 20);
    ASSERT_NE(win, 0u) << "the main window did not appear";
    Shot shot = Grab(win);
    EXPECT_EQ(shot.w, 900) << "the window's size was not kept";
    EXPECT_EQ(shot.h, 700);
    Focus(win);
    Xdo("key alt+d");
    usleep(300000);
    Xdo("key l");  // "&Letzte Dateien..."
    usleep(300000);
    Xdo("key Right");  // into the submenu: its first, newest entry
    usleep(200000);
    Xdo("key Return");
    EXPECT_TRUE(Poll(5, [&] { return WindowName(win) == "Quarzwerk - " + file; }))
        << "title: " << WindowName(win);
  }
  XCloseDisplay(keep);
}
