// One working session with the built program, driven from outside only through the
// keyboard, the mouse and the program's real dialogs: open an assembler and a C file
// with the file chooser, type a line and see it coloured, set a bookmark, search and
// overwrite the hit, save, compile both files and run the images in the simulator,
// run make, close a changed tab through the save prompt and quit.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Enumerations.H>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "support/gui.h"
#include "support/s51.h"
#include "support/x11.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";
const std::string kTitle = "Quarzwerk - ";

// One word for xdotool's shell command line.
std::string Id(unsigned long id) { return std::to_string(id); }

bool Contains(const std::vector<unsigned long>& ids, unsigned long id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Poll(double seconds, const std::function<bool()>& done) { return WaitUntil(done, seconds); }

bool WaitForTitle(unsigned long win, const std::string& title, double seconds) {
  return Poll(seconds, [&] { return WindowName(win) == title; });
}

// Every mapped window, menus included (they carry no name and no class).
std::vector<unsigned long> VisibleWindows() {
  return WindowIds(Xdo("search --onlyvisible --name ''"));
}

unsigned long WaitForNewWindow(const std::vector<unsigned long>& before, double seconds) {
  unsigned long found = 0;
  Poll(seconds, [&] {
    for (unsigned long id : VisibleWindows())
      if (!Contains(before, id)) return (found = id) != 0;
    return false;
  });
  return found;
}

// A mapped window of the program other than the main window: a dialog.
unsigned long WaitForDialog(Child& app, unsigned long main, double seconds) {
  unsigned long found = 0;
  Poll(seconds, [&] {
    for (unsigned long id : app.Windows())
      if (id != main) return (found = id) != 0;
    return false;
  });
  return found;
}

bool WaitGone(unsigned long id, double seconds) {
  return Poll(seconds, [&] { return !Contains(VisibleWindows(), id); });
}

struct Size {
  int w = 0, h = 0;
};

Size SizeOf(unsigned long id) {
  Size s;
  if (Display* d = XOpenDisplay(nullptr)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, id, &a)) s = {a.width, a.height};
    XCloseDisplay(d);
  }
  return s;
}

// WM_WINDOW_ROLE of a window; GTK names its file chooser "GtkFileChooserDialog".
std::string RoleOf(unsigned long id) {
  std::string role;
  if (Display* d = XOpenDisplay(nullptr)) {
    Atom type;
    int format;
    unsigned long n, rest;
    unsigned char* data = nullptr;
    Atom prop = XInternAtom(d, "WM_WINDOW_ROLE", False);
    if (XGetWindowProperty(d, id, prop, 0, 256, False, AnyPropertyType, &type, &format, &n, &rest,
                           &data) == Success &&
        data) {
      role.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    XCloseDisplay(d);
  }
  return role;
}

void Focus(unsigned long id) { Xdo("windowfocus --sync " + Id(id)); }
void Key(const std::string& keys) { Xdo("key " + keys); }
void Type(const std::string& text) { Xdo("type --delay 30 " + ShellQuote(text)); }
void Click(unsigned long id, int x, int y) {
  Xdo("mousemove --window " + Id(id) + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool WaitForFile(const std::string& path, const std::function<bool(const std::string&)>& ok,
                 double seconds) {
  return Poll(seconds, [&] { return ok(ReadFile(path)); });
}

// The window's picture once two grabs in a row agree, so a redraw is not caught halfway.
Shot SettledShot(unsigned long win) {
  Shot last = Grab(win);
  for (int i = 0; i < 40; ++i) {
    usleep(50000);
    Shot now = Grab(win);
    if (now.w == last.w && now.h == last.h && now.px == last.px) return now;
    last = now;
  }
  return last;
}

int FailureCount() {
  const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int n = 0;
  for (int i = 0; i < r->total_part_count(); ++i)
    if (r->GetTestPartResult(i).failed()) ++n;
  return n;
}

// Names the step in every failure inside it, and keeps a picture of the whole screen
// when the step failed.
class Step {
 public:
  explicit Step(const std::string& name)
      : name_(name), trace_(__FILE__, __LINE__, "step " + name), failures_(FailureCount()) {}
  ~Step() {
    if (FailureCount() == failures_) return;
    std::string path = std::string(QW_BINARY_DIR) + "/tests/RealWindowScenario-" + name_ + ".ppm";
    if (Grab(0).SavePPM(path)) std::cout << "[ screenshot ] step " << name_ << ": " << path << std::endl;
  }

 private:
  std::string name_;
  ::testing::ScopedTrace trace_;
  int failures_;
};

// Where the editor's text starts in the main window: editor at x 30, y 50, behind a
// line-number column of 45 pixels. The status bar begins at y 565.
constexpr int kTextX = 30 + 45 + 1;
constexpr int kTextY = 52;
constexpr int kTextBottom = 560;

struct Ink {
  int count = 0;
  int min_x = 1 << 30;
  int max_x = -1;
};

Ink InkIn(const Shot& s, uint32_t rgb, int y0, int y1) {
  Ink ink;
  for (int y = std::max(y0, 0); y <= y1 && y < s.h; ++y)
    for (int x = kTextX; x < s.w - 2; ++x)
      if (s.at(x, y) == rgb) {
        ++ink.count;
        ink.min_x = std::min(ink.min_x, x);
        ink.max_x = std::max(ink.max_x, x);
      }
  return ink;
}

class RealWindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // An X server without clients resets itself and refuses connections for a while;
    // one connection held through the whole test keeps it from resetting under the
    // program.
    ASSERT_TRUE(Poll(30, [&] { return (keep_display = XOpenDisplay(nullptr)) != nullptr; }))
        << "no connection to the display";
    ASSERT_FALSE(tmp.path().empty());
    dir = tmp / "proj dir";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
    // GTK's chooser keeps a list of recent files; keep it out of the user's home.
    std::string data_home = tmp / "data-home";
    ASSERT_EQ(mkdir(data_home.c_str(), 0755), 0);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  }

  // Ctrl+O, then the path typed into the real file chooser. Works with GTK's chooser
  // and with the toolkit's own one.
  ::testing::AssertionResult OpenWithChooser(const std::string& path) {
    Focus(win);
    Key("ctrl+o");
    unsigned long chooser = app->WaitForWindow("^Datei oeffnen$", 10);
    if (!chooser) return ::testing::AssertionFailure() << "Ctrl+O showed no chooser \"Datei oeffnen\"";
    const bool gtk = RoleOf(chooser) == "GtkFileChooserDialog";
    for (int attempt = 0; attempt < 3 && Contains(VisibleWindows(), chooser); ++attempt) {
      Focus(chooser);
      if (gtk) {
        // GTK's dialog ignores keys until one of its widgets has the focus; a click on
        // the empty lower part of the file list gives the list the focus.
        Size s = SizeOf(chooser);
        Click(chooser, s.w / 2, s.h * 3 / 4);
      }
      Key("ctrl+l");  // GTK: opens the location field
      usleep(500000);
      Key("ctrl+a");
      Type(path);
      usleep(300000);
      // The location field may lose the first characters while it opens: type the path
      // once more over whatever arrived.
      Key("ctrl+a");
      Type(path);
      usleep(300000);
      Key("Return");
      WaitGone(chooser, 4);
    }
    if (Contains(VisibleWindows(), chooser))
      return ::testing::AssertionFailure() << "the chooser stayed open after the path was typed";
    if (!WaitForTitle(win, kTitle + path, 5))
      return ::testing::AssertionFailure() << "title after opening: \"" << WindowName(win) << "\"";
    return ::testing::AssertionSuccess();
  }

  // Clicks along the tab strip until the document of `path` is the shown one.
  ::testing::AssertionResult ClickTab(const std::string& path) {
    for (int x = 45; x < 500; x += 20) {
      Click(win, x, 42);
      if (WaitForTitle(win, kTitle + path, 0.4)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no tab label shows " << path << "; title \""
                                         << WindowName(win) << "\"";
  }

  // Opens a menu with Alt and its letter and picks the item by its letter.
  ::testing::AssertionResult ChooseMenu(const std::string& menu_key, const std::string& item_key) {
    Focus(win);
    std::vector<unsigned long> before = VisibleWindows();
    Key(menu_key);
    if (!WaitForNewWindow(before, 3))
      return ::testing::AssertionFailure() << menu_key << " opened no menu";
    Key(item_key);
    return ::testing::AssertionSuccess();
  }

  // Red pixels in the tab strip: the selected tab's label of a modified document.
  int RedInTabStrip() { return SettledShot(win).Count(RGBOf(FL_RED), 34, 34, 400, 15); }

  void TearDown() override {
    if (keep_display) XCloseDisplay(keep_display);
  }

  Display* keep_display = nullptr;
  Child* app = nullptr;  // the program under test, once started
  TempDir tmp{"qw-scenario"};
  std::string dir;
  unsigned long win = 0;
};

bool Complete(const std::string& hex) { return hex.find(":00000001FF") != std::string::npos; }

TEST_F(RealWindowScenario, EditBuildAndQuitThroughKeyboardMouseAndDialogs) {
  const std::string asm_path = dir + "/blink.asm";
  const std::string c_path = dir + "/main.c";
  const std::string asm_text = ReadFile(kData + "blink.asm");
  const std::string c_text = ReadFile(kData + "blink.c");
  ASSERT_FALSE(asm_text.empty());
  ASSERT_FALSE(c_text.empty());
  WriteFile(asm_path, asm_text);
  WriteFile(c_path, c_text);
  WriteFile(dir + "/makefile", ReadFile(kData + "fnm.mk"));

  Child program(QW_BINARY_DIR "/quarzwerk", dir);
  app = &program;
  {
    Step step("1-start");
    win = program.WaitForWindow("^Quarzwerk - ", 20);
    ASSERT_NE(win, 0u) << "the main window did not appear";
    EXPECT_EQ(WindowName(win), kTitle);
  }
  {
    Step step("2-open");
    ASSERT_TRUE(OpenWithChooser(asm_path)) << "opening " << asm_path;
    ASSERT_TRUE(OpenWithChooser(c_path)) << "opening " << c_path;
  }

  const std::string line = "\tmov a,#0x12 ; note";
  int band_top = 0, band_bottom = 0;
  Ink mnemonic;
  {
    Step step("3-colours");
    ASSERT_TRUE(ClickTab(asm_path));
    Focus(win);
    Shot at_start = SettledShot(win);
    Key("ctrl+End");
    // The cursor's move to the empty last line shows in the status bar at least.
    Shot before;
    ASSERT_TRUE(Poll(3, [&] { return (before = SettledShot(win)).px != at_start.px; }))
        << "Ctrl+End changed nothing in the window";
    Type(line);
    const uint32_t green = RGBOf(FL_DARK_GREEN);
    Shot after;
    // The line is drawn once its comment is: find the rows that changed.
    bool drawn = Poll(5, [&] {
      after = SettledShot(win);
      if (after.w != before.w || after.h != before.h) return false;
      band_top = -1;
      for (int y = kTextY; y < kTextBottom && y < after.h; ++y)
        for (int x = kTextX; x < after.w - 2; ++x)
          if (after.at(x, y) != before.at(x, y)) {
            if (band_top < 0) band_top = y;
            band_bottom = y;
            break;
          }
      return band_top >= 0 && InkIn(after, green, band_top, band_bottom).count > 0;
    });
    ASSERT_TRUE(drawn) << "the typed line did not show up in the editor with a comment in green";
    EXPECT_GE(band_bottom - band_top, 8) << "rows " << band_top << ".." << band_bottom;
    EXPECT_LE(band_bottom - band_top, 30) << "more than the typed line changed: rows " << band_top
                                          << ".." << band_bottom;
    struct {
      const char* what;
      Fl_Color colour;
    } const parts[] = {{"mnemonic 'mov'", FL_DARK_MAGENTA},
                       {"register 'a'", FL_BLUE},
                       {"number '#0x12'", FL_RED},
                       {"comment '; note'", FL_DARK_GREEN}};
    int left = kTextX - 1;
    for (const auto& p : parts) {
      Ink now = InkIn(after, RGBOf(p.colour), band_top, band_bottom);
      Ink was = InkIn(before, RGBOf(p.colour), band_top, band_bottom);
      EXPECT_EQ(was.count, 0) << p.what << ": its colour was on that line before typing";
      EXPECT_GE(now.count, 3) << p.what << " is not drawn in its colour";
      if (now.count >= 3) {
        EXPECT_GT(now.min_x, left) << p.what << " is not drawn right of the part before it";
        left = now.min_x;
      }
      if (p.colour == FL_DARK_MAGENTA) mnemonic = now;
    }
  }

  {
    Step step("4-bookmark");
    // Cursor onto the 'm' of mov, then Ctrl+T.
    Key("Home Right");
    Key("ctrl+t");
    const uint32_t cyan = RGBOf(FL_CYAN);
    Ink mark;
    bool shown = Poll(3, [&] {
      mark = InkIn(SettledShot(win), cyan, band_top, band_bottom);
      return mark.count >= 40;
    });
    EXPECT_TRUE(shown) << "Ctrl+T: only " << mark.count << " cyan pixels on the line";
    if (shown && mnemonic.count) {
      EXPECT_LE(mark.min_x, mnemonic.min_x) << "the cyan cell is not at the 'm'";
      EXPECT_GE(mark.max_x, mnemonic.min_x) << "the cyan cell is not at the 'm'";
      EXPECT_LT(mark.max_x - mark.min_x, 20) << "more than one character is marked";
    }
    Shot all = SettledShot(win);
    EXPECT_EQ(all.Count(cyan, kTextX, kTextY, all.w - kTextX, band_top - kTextY), 0)
        << "cyan above the bookmarked line";
  }

  const std::string saved_asm = asm_text + "\tmov a,#0x12 ; remark";
  {
    Step step("5-search");
    Key("ctrl+f");
    unsigned long dialog = WaitForDialog(program, win, 5);
    ASSERT_NE(dialog, 0u) << "Ctrl+F showed no \"Search String:\" dialog";
    Focus(dialog);
    Type("NOTE");  // the search ignores case
    Key("Return");
    ASSERT_TRUE(WaitGone(dialog, 5)) << "the search dialog stayed open";
    // The hit is selected: typing replaces it.
    Focus(win);
    Type("remark");
  }
  {
    Step step("6-save");
    EXPECT_GT(RedInTabStrip(), 0) << "the modified document's tab label is not red";
    Focus(win);
    Key("ctrl+s");
    EXPECT_TRUE(WaitForFile(asm_path, [&](const std::string& s) { return s == saved_asm; }, 5))
        << "file after Ctrl+S:\n[" << ReadFile(asm_path) << "]\nexpected:\n[" << saved_asm << "]";
    EXPECT_TRUE(Poll(3, [&] { return RedInTabStrip() == 0; })) << "the tab label stayed red after saving";
    EXPECT_EQ(WindowName(win), kTitle + asm_path);
  }

  {
    Step step("7-compile");
    const std::string asm_hex = dir + "/blink.hex";
    ASSERT_TRUE(ChooseMenu("alt+b", "u")) << "Bearbeiten / Uebersetzen for blink.asm";
    ASSERT_TRUE(WaitForFile(asm_hex, Complete, 60))
        << "no complete blink.hex; log:\n" << ReadFile(dir + "/blink.log") << ReadFile(dir + "/blink.err");
    EXPECT_NE(ReadFile(dir + "/blink.lst").find("#0x12 ; remark"), std::string::npos)
        << "the listing does not show the saved line";
    S51Run run = RunInS51(asm_hex);
    EXPECT_TRUE(run.Toggled()) << "blink.hex does not toggle P1.0 in s51:\n" << run.output.substr(0, 2000);

    const std::string c_hex = dir + "/main.hex";
    ASSERT_TRUE(ClickTab(c_path));
    ASSERT_TRUE(ChooseMenu("alt+b", "u")) << "Bearbeiten / Uebersetzen for main.c";
    ASSERT_TRUE(WaitForFile(c_hex, Complete, 90))
        << "no complete main.hex; log:\n" << ReadFile(dir + "/main.log") << ReadFile(dir + "/main.err");
    run = RunInS51(c_hex);
    EXPECT_TRUE(run.Toggled()) << "main.hex does not toggle P1.0 in s51:\n" << run.output.substr(0, 2000);
  }
  {
    Step step("8-make");
    ASSERT_TRUE(ChooseMenu("alt+b", "m")) << "Bearbeiten / Make";
    EXPECT_TRUE(WaitForFile(dir + "/made.txt", [](const std::string& s) { return s == "built main\n"; }, 20))
        << "made.txt: [" << ReadFile(dir + "/made.txt") << "]";
  }

  const std::string closed_c = c_text + "/* built */";
  {
    Step step("9-close");
    Focus(win);
    Key("ctrl+End");
    Type("/* built */");
    Key("ctrl+w");
    unsigned long prompt = WaitForDialog(program, win, 5);
    ASSERT_NE(prompt, 0u) << "Ctrl+W on a modified tab showed no save prompt";
    Focus(prompt);
    Key("Return");  // "Ja" is the prompt's return button
    ASSERT_TRUE(WaitGone(prompt, 5)) << "the save prompt stayed open";
    EXPECT_TRUE(WaitForFile(c_path, [&](const std::string& s) { return s == closed_c; }, 5))
        << "main.c after answering Ja:\n[" << ReadFile(c_path) << "]";
    EXPECT_TRUE(WaitForTitle(win, kTitle + asm_path, 5))
        << "after closing main.c the title is \"" << WindowName(win) << "\"";
  }
  {
    Step step("10-quit");
    Focus(win);
    Key("ctrl+End");
    Type("; not kept");
    ASSERT_TRUE(ChooseMenu("alt+d", "b")) << "Datei / Beenden";
    unsigned long prompt = WaitForDialog(program, win, 5);
    ASSERT_NE(prompt, 0u) << "quitting with a modified document showed no save prompt";
    // Escape is "Abbrechen": the prompt goes, the program and the edit stay.
    Focus(prompt);
    Key("Escape");
    ASSERT_TRUE(WaitGone(prompt, 5)) << "Escape left the save prompt open";
    EXPECT_EQ(program.Wait(1), -1) << "Escape at the save prompt ended the program";
    ASSERT_TRUE(ChooseMenu("alt+d", "b")) << "Datei / Beenden, the second time";
    prompt = WaitForDialog(program, win, 5);
    ASSERT_NE(prompt, 0u) << "the second quit showed no save prompt";
    // "Ja" has the focus; Shift+Tab moves it to "Nein", the button left of it.
    Focus(prompt);
    Key("shift+Tab");
    Key("space");
    EXPECT_EQ(program.Wait(15), 0) << "the program did not end with status 0";
    EXPECT_EQ(ReadFile(asm_path), saved_asm) << "answering Nein must leave blink.asm as saved";
    EXPECT_EQ(ReadFile(c_path), closed_c);
    EXPECT_EQ(ReadFile(dir + "/made.txt"), "built main\n");
  }
}

}  // namespace
