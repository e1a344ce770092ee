// Real X11 access for window tests: screenshots, xdotool; child processes and waits.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Waits until a connection to the test display succeeds; a busy server may refuse
// one for a moment while many tests start at once.
bool WaitForDisplay(double seconds);

// Pixels of a window (or of the root window with id 0), 0xRRGGBB each.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  // Counts pixels of colour `rgb` inside the rectangle.
  int Count(uint32_t rgb, int x, int y, int cw, int ch) const;
  bool SavePPM(const std::string& path) const;
};
Shot Grab(unsigned long window);

// 0xRRGGBB of a toolkit colour.
uint32_t RGBOf(unsigned fl_color);

// Runs xdotool with the arguments (a shell word list) on the test display; returns
// its standard output.
std::string Xdo(const std::string& args);

// The title of the X window `id`, as xdotool reads it.
std::string WindowName(unsigned long id);
// The window ids in xdotool's output (one a line).
std::vector<unsigned long> WindowIds(const std::string& xdotool_output);

// Sends the window manager's close request (WM_DELETE_WINDOW) to `window`.
void SendCloseRequest(unsigned long window);

// Polls `done` every `step` seconds until it holds or `seconds` have passed; returns
// its last answer. For conditions outside this process; in-process tests use PumpUntil.
bool WaitUntil(const std::function<bool()>& done, double seconds, double step = 0.05);

// A program started in the background, ended (SIGTERM, later SIGKILL) when the object
// goes. The one way tests start other programs and wait for them.
class Child {
 public:
  struct Options {
    std::string workdir;              // "" keeps the test's
    std::string input = "/dev/null";  // standard input
    std::string output;               // standard output and error; "" keeps the test's
    std::vector<std::pair<std::string, std::string>> env;  // set in the child only
  };
  // argv[0] is looked up in PATH when it holds no '/'.
  Child(const std::vector<std::string>& argv, const Options& options);
  Child(const std::string& program, const std::string& workdir);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int pid() const { return pid_; }
  bool Running();
  // Waits up to `seconds` for the end; returns the exit status (128 + signal when a
  // signal ended it), or -1 if it still runs.
  int Wait(double seconds);
  // Ends the program: SIGTERM, and SIGKILL when it is still there after a few seconds.
  void Stop();
  // A visible window of this program (not of anything else on the display) whose title
  // matches `name_regex`; 0 when none shows within `seconds`.
  unsigned long WaitForWindow(const std::string& name_regex, double seconds);
  // Every visible window of this program.
  std::vector<unsigned long> Windows();

 private:
  int pid_ = -1;
  int status_ = -1;
};
