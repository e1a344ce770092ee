/*
 * Drives the real program in the test's own process: it fills in the toolkit's global event
 * fields, calls the handlers directly and runs the event loop in short slices, so no input has to
 * come from the display. StartApp has to run before the accessors, which look up the current
 * program at each call and so stay right after a reset. Text helpers read the active document's
 * buffers, while the file and shell helpers prepare input and check results outside the program.
 */
#include "support/gui.h"

#include <FL/Fl.H>
#include <FL/filename.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "commands/file_commands.h"
#include "core/cmdline.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/harness.h"
#include "support/x11.h"
#include "workspace/workspace.h"

void StartApp() {
  // A later call starts the case from the state of a freshly started program.
  if (App::Current()) {
    ResetApp();
    Pump(0.2);
    return;
  }
  // A fatal assertion leaves only this function. It comes first because the next message streams
  // the same variable, which must not be null there.
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "the GUI tests need a display (scripts/test.sh starts Xvfb)";
  ASSERT_TRUE(WaitForDisplay(10)) << "cannot connect to display " << getenv("DISPLAY");
  NewApp();
  Pump(0.2);
}

Workspace& Ws() { return App::Current()->workspace(); }
MainWindow* Win() { return App::Current() ? &App::Current()->window() : nullptr; }
MyEdi* Active() { return App::Current() ? Ws().Active() : nullptr; }
Fl_Text_Buffer* ActiveText() { return Active() ? Active()->buffer() : nullptr; }
Fl_Text_Buffer* ActiveStyles() { return Active() ? Active()->GetStilbuf() : nullptr; }
DocTabs* Tabs() { return Win()->tabs(); }
Fl_Menu_Bar* Menu() { return Win()->menu(); }

void PressShortcut(int key, int state) {
  Fl::e_state = state;
  Fl::e_keysym = key;
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  Fl::handle(FL_SHORTCUT, Win());
}

// The toolkit's text field holds a bare pointer, so the static string keeps the bytes alive after
// the return, until the next call. Editor `e` must survive the press, as it also gets the release.
void KeyInEditor(MyEdi* e, int key, const char* text, int state) {
  static std::string t;
  t = text;
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = const_cast<char*>(t.c_str());
  Fl::e_length = static_cast<int>(t.size());
  if (!e->handle(FL_KEYBOARD)) Fl::handle(FL_SHORTCUT, Win());
  Fl::e_keysym = key;
  e->handle(FL_KEYUP);
}

void TypeInEditor(MyEdi* e, const std::string& s) {
  for (char c : s) {
    const char one[2] = {c, 0};
    // Without the cast a byte such as 0xE4 would become -28 where char is signed; with it the key
    // is 228.
    KeyInEditor(e, static_cast<unsigned char>(c), one);
  }
}

// Counts rounds, not clock time: 0.2 gives about 20 rounds of at most 10 ms waiting each, and 200
// rounds are the limit.
void Pump(double seconds) {
  Fl::flush();
  double until = seconds;
  // Fl::wait returns early when events arrive; keep going for the whole period.
  for (int i = 0; i < 200 && until > 0; ++i) {
    Fl::wait(0.01);
    until -= 0.01;
  }
  Fl::flush();
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Fl::flush();
  // The condition is tested before the deadline, so it is asked at least once even with `seconds`
  // 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Fl::wait(0.01);
    Fl::flush();
  }
  return true;
}

TempDir::TempDir(const char* name_part) {
  std::string tmpl = std::string("/tmp/") + name_part + "-XXXXXX";
  // mkdtemp overwrites the X's in place and needs a writable, terminated buffer. If it fails,
  // path_ stays empty.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  char* p = mkdtemp(buf.data());
  if (p) path_ = p;
}

TempDir::~TempDir() {
  // "/tmp/" has 5 characters, so an empty path never reaches rm. Write permission is restored
  // first, since entries of a read-only folder cannot be removed.
  if (path_.size() > 5) {
    std::string cmd = "chmod -R u+w '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (system(cmd.c_str()) != 0) { /* best effort */ }
  }
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary);
  f << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool RunIn(const std::string& dir, const std::string& line) {
  return system(("cd " + ShellQuote(dir) + " && " + line + " >/dev/null 2>&1").c_str()) == 0;
}

MyEdi* OpenTab(const std::string& path) {
  // Answers the chooser of "&Oeffnen..." with `path`, the way a user opens a file;
  // whatever else the command shows goes to the backend of the test, if it has one.
  FakeDialogs answer;
  answer.files.push_back(path);
  MyEdi* before = Active();
  cb_Oeffnen(nullptr, nullptr);
  EXPECT_TRUE(answer.Texts("message").empty()) << path << ": " << answer.Texts("message")[0];
  // A refused file leaves the active document unchanged, which is how refusal is recognised.
  return Active() != before ? Active() : nullptr;
}

MyEdi* OpenTab(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  return OpenTab(path);
}

std::string BufText(Fl_Text_Buffer* b) {
  char* t = b->text();
  std::string s(t);
  free(t);
  return s;
}

std::string SelectedText(Fl_Text_Buffer* b) {
  char* t = b->selection_text();
  std::string s(t);
  free(t);
  return s;
}

std::string Text() { return BufText(ActiveText()); }

std::string Styles() { return BufText(ActiveStyles()); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit l = old_;
  // Only the soft limit is lowered; the untouched hard limit lets the destructor raise it again
  // without privileges.
  l.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
