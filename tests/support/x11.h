// Real X11 access for window tests: screenshots, xdotool, a child process.
#pragma once
#include <cstdint>
#include <string>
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

// Sends the window manager's close request (WM_DELETE_WINDOW) to `window`.
void SendCloseRequest(unsigned long window);

// A program started in the background, killed when the object goes.
class Child {
 public:
  Child(const std::string& program, const std::string& workdir);
  ~Child();
  int pid() const { return pid_; }
  bool Running();
  // Waits up to `seconds` for the end; returns the exit status, or -1 if still running.
  int Wait(double seconds);

 private:
  int pid_ = -1;
  int status_ = -1;
};

// Polls `xdotool search` for a visible window whose name matches `name_regex`.
unsigned long WaitForWindow(const std::string& name_regex, double seconds);
