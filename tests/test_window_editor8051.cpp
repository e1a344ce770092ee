// The editor's 8051 knowledge in the built program, its own process in a real window,
// driven like a user with the keyboard and the menu: a build brings the bytes-and-cycles
// column, F1 opens the help on the instruction at the cursor and Escape gives the
// keyboard back to the editor, Ctrl+Space completes a mnemonic, and what was typed is
// saved and assembles.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Enumerations.H>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

std::string Id(unsigned long id) { return std::to_string(id); }
void Key(const std::string& keys) { Xdo("key --delay 40 " + keys); }
void Type(const std::string& text) { Xdo("type --delay 40 " + ShellQuote(text)); }

// Dark pixels where the column shows, right of the line numbers and left of the text.
int ColumnInk(unsigned long win) {
  const Shot s = Grab(win);
  int n = 0;
  for (int y = 60; y < std::min(s.h, 560); ++y)
    for (int x = 90; x < 220 && x < s.w; ++x) {
      const uint32_t p = s.at(x, y);
      if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 150) ++n;
    }
  return n;
}

// A window of the program other than `main` (a dialog or a popup) once one shows.
unsigned long OtherWindow(Child& app, unsigned long main, double seconds) {
  unsigned long found = 0;
  WaitUntil(
      [&] {
        for (unsigned long id : app.Windows())
          if (id != main) return (found = id) != 0;
        return false;
      },
      seconds);
  return found;
}

}  // namespace

TEST(RealWindowEditor8051, ColumnHelpAndCompletionInTheBuiltProgram) {
  Display* keep = nullptr;  // keeps the server from resetting between clients
  ASSERT_TRUE(WaitUntil([&] { return (keep = XOpenDisplay(nullptr)) != nullptr; }, 30));
  TempDir tmp("qw-win8051");
  const std::string src = tmp / "cost_loop.asm";
  WriteFile(src, ReadFile(kData + "cost_loop.asm"));
  Child app({QW_BINARY_DIR "/quarzwerk", src},
            Child::Options{tmp.path(), "/dev/null", tmp / "out.txt", {{"XDG_CONFIG_HOME", tmp / "cfg"}}});
  const unsigned long win = app.WaitForWindow("^Quarzwerk - ", 20);
  ASSERT_NE(win, 0u) << ReadFile(tmp / "out.txt");
  Xdo("mousemove --window " + Id(win) + " 600 300");
  Xdo("windowfocus --sync " + Id(win));
  usleep(300000);
  const int before = ColumnInk(win);

  // "Bearbeiten → Uebersetzen": the column comes.
  Key("alt+b");
  usleep(400000);
  Key("u");
  ASSERT_TRUE(WaitUntil([&] { return FileExists(tmp / "cost_loop.hex"); }, 60)) << ReadFile(tmp / "cost_loop.log");
  EXPECT_TRUE(WaitUntil([&] { return ColumnInk(win) > before + 500; }, 10))
      << "no column after the build: " << before << " dark pixels before, " << ColumnInk(win) << " after";

  // The cursor into "djnz" of line 9, F1: the help window, titled with the instruction.
  Xdo("windowfocus --sync " + Id(win));
  Key("ctrl+Home " + std::string("Down Down Down Down Down Down Down Down ") + "Home Right Right Right Right Right Right Right Right");
  Key("F1");
  const unsigned long help = OtherWindow(app, win, 10);
  ASSERT_NE(help, 0u) << "F1 opened no window";
  EXPECT_EQ(WindowName(help).rfind("DJNZ – ", 0), 0u) << WindowName(help);
  Xdo("windowfocus --sync " + Id(help));
  Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return OtherWindow(app, win, 0) == 0; }, 5)) << "Escape left the help open";

  // Typing goes to the editor again; Ctrl+Space completes "dj" to the only mnemonic.
  Xdo("windowfocus --sync " + Id(win));
  Key("ctrl+End");
  Type("\tdj");
  Key("ctrl+space");
  EXPECT_NE(OtherWindow(app, win, 5), 0u) << "Ctrl+Space showed no list";
  Key("Return");
  Type(" r7,far");
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(src).find("\n\tdjnz r7,far") != std::string::npos; }, 10))
      << ReadFile(src);
  // The completed line assembles.
  Key("alt+b");
  usleep(400000);
  Key("u");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(tmp / "cost_loop.lst").find("djnz r7,far") != std::string::npos; }, 60));
  EXPECT_EQ(ReadFile(tmp / "cost_loop.err"), "");
  XCloseDisplay(keep);
}
