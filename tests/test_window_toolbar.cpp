// Drives the built program from outside with xdotool: a tool-bar button opens a new
// document, the typed text lands in it, and Ctrl+S saves it through the file chooser.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/gui.h"
#include "support/x11.h"

namespace {

// Runs a shell command and returns its standard output without the final newline.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// Polls `ok` until it holds or `seconds` have passed.
bool WaitFor(const std::function<bool()>& ok, double seconds) { return WaitUntil(ok, seconds, 0.1); }

// Centre of tool-bar button `i` (0-based) in window coordinates.
int ButtonX() { return 16; }
int ButtonY(int i) { return 25 + i * 35 + 17; }

// The program as a child process in a folder of its own. The folder stays when a test
// failed, with a screenshot and the program's output in it.
class Program {
 public:
  Program() {
    char tmpl[] = "/tmp/qw-window-toolbar-XXXXXX";
    char* p = mkdtemp(tmpl);
    if (p) {
      char real[PATH_MAX];
      dir_ = realpath(p, real) ? real : p;
    }
  }

  ~Program() {
    Stop();
    if (!dir_.empty() && !keep_) {
      std::string cmd = "rm -rf '" + dir_ + "'";
      if (system(cmd.c_str()) != 0) { /* best effort */ }
    }
  }

  const std::string& dir() const { return dir_; }

  bool Start() {
    if (dir_.empty()) return false;
    // A home of its own: the file chooser keeps its lists there, not in the user's.
    mkdir((dir_ + "/.local").c_str(), 0700);
    mkdir((dir_ + "/.local/share").c_str(), 0700);
    child_.reset(new Child({QW_BINARY_DIR "/quarzwerk"},
                           Child::Options{dir_, "/dev/null", dir_ + "/quarzwerk.log",
                                          {{"HOME", dir_}, {"XDG_CONFIG_HOME", dir_}}}));
    return child_->pid() > 0;
  }

  bool Running() { return child_ && child_->Running(); }

  void Stop() {
    if (child_) child_->Stop();
  }

  // First visible window of the program whose title matches `name` (a regular
  // expression), or "" when there is none.
  std::string FindWindow(const std::string& name) {
    unsigned long id = child_ ? child_->WaitForWindow(name, 0) : 0;
    return id ? std::to_string(id) : std::string();
  }

  // Keeps the folder and puts a screenshot of the whole screen into it.
  void KeepForInspection() {
    keep_ = true;
    std::string shot = dir_ + "/screen.xwd";
    if (system(("xwd -root -silent > '" + shot + "' 2>/dev/null").c_str()) != 0) { /* best effort */ }
    fprintf(stderr, "screenshot: %s\nprogram output: %s/quarzwerk.log\n%s\n", shot.c_str(), dir_.c_str(),
            ReadFile(dir_ + "/quarzwerk.log").c_str());
  }

 private:
  std::string dir_;
  std::unique_ptr<Child> child_;
  bool keep_ = false;
};

std::string Title(const std::string& win) { return Shell("xdotool getwindowname " + win + " 2>/dev/null"); }

// Presses and releases the left button over (x, y) of the window. The pointer first
// rests there, so the toolkit has seen it enter the button before the press.
void ClickAt(const std::string& win, int x, int y) {
  Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y));
  Sleep(0.3);
  Shell("xdotool click 1");
}

void Type(const std::string& text) { Shell("xdotool type --delay 40 '" + text + "'"); }

struct Scenario {
  const char* name;
  int new_button;       // button that opens the document (0-based)
  const char* first;    // typed after the document opened
  int middle_button;    // clicked between the two parts of the text, or -1
  const char* second;   // typed after that
};

}  // namespace

TEST(WindowToolbar, ButtonOpensDocumentThatTakesTypingAndSaves) {
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs a display";
  ASSERT_EQ(system("command -v xdotool >/dev/null"), 0) << "needs xdotool";

  const Scenario scenarios[] = {
      // "Eine neue Datei anlegen".
      {"new file button", 1, "abc", -1, ""},
      // "Editor aktiv" does the same; "Kopieren" in between leaves the focus in the editor.
      {"editor button, copy button between keys", 0, "ab", 7, "c"},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    Program prog;
    ASSERT_FALSE(prog.dir().empty()) << "no temporary folder";
    ASSERT_TRUE(prog.Start()) << "fork failed";

    // Tries each step in turn; the first that fails ends the scenario.
    [&] {
      std::string win;
      ASSERT_TRUE(WaitFor([&] { return !(win = prog.FindWindow("^Quarzwerk - ")).empty(); }, 30))
          << "step: the main window did not appear";
      ASSERT_EQ(Title(win), "Quarzwerk - ") << "step: title after start-up";

      // Without a window manager nobody gives the mapped window the keyboard focus; do
      // what a window manager would.
      Shell("xdotool windowfocus --sync " + win);

      const std::string neu = "Quarzwerk - " + prog.dir() + "/neu.txt";
      ClickAt(win, ButtonX(), ButtonY(s.new_button));
      ASSERT_TRUE(WaitFor([&] { return Title(win) == neu; }, 10))
          << "step: clicking button " << s.new_button + 1 << " opened no new document; title is \""
          << Title(win) << "\"";
      Sleep(0.5);
      // New leaves the keyboard focus where it was (the window gave it to its first
      // input field when it was mapped); the user clicks into the text.
      ClickAt(win, 400, 300);
      Sleep(0.3);

      Type(s.first);
      if (s.middle_button >= 0) {
        Sleep(0.3);
        ClickAt(win, ButtonX(), ButtonY(s.middle_button));
        Sleep(0.5);
        ASSERT_EQ(Title(win), neu) << "step: button " << s.middle_button + 1 << " changed the document";
        Type(s.second);
      }
      Sleep(0.5);

      // Save: the document has no name yet, so the chooser asks for one.
      Shell("xdotool key ctrl+s");
      std::string chooser;
      ASSERT_TRUE(WaitFor([&] { return !(chooser = prog.FindWindow("^Datei speichern")).empty(); }, 15))
          << "step: Ctrl+S showed no \"Datei speichern\" chooser";
      Sleep(1.0);  // the chooser puts the focus into its name field once it is shown
      Shell("xdotool windowfocus --sync " + chooser);
      Sleep(0.3);
      const std::string path = prog.dir() + "/out.txt";
      Type(path);
      Sleep(0.3);
      Shell("xdotool key Return");

      const std::string want = std::string(s.first) + s.second;
      ASSERT_TRUE(WaitFor([&] { return ReadFile(path) == want; }, 15))
          << "step: saved file " << path << " holds \"" << ReadFile(path) << "\", want \"" << want << "\"";
      EXPECT_TRUE(WaitFor([&] { return Title(win) == "Quarzwerk - " + path; }, 5))
          << "step: title after saving is \"" << Title(win) << "\"";
      EXPECT_TRUE(prog.Running()) << "the program ended";
    }();

    if (testing::Test::HasFailure()) prog.KeepForInspection();
    prog.Stop();
    if (testing::Test::HasFailure()) break;
  }
}
