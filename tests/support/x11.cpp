/*
 * Reaches the display and other processes from outside the toolkit. WaitForDisplay, Grab and
 * SendCloseRequest each open an X connection of their own and close it again, while window
 * searches and titles go through xdotool. Child forks a program and tracks it in pid_ and status_;
 * Stop and Wait both rely on Running, the one place that reaps the process. WaitUntil sleeps
 * without running the toolkit's loop, so it cannot wait for something that needs events handled
 * here.
 */
#include "support/x11.h"

#include <FL/Fl.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

int Shot::Count(uint32_t rgb, int x, int y, int cw, int ch) const {
  int n = 0;
  // The rectangle is clipped to the image, so parts of it beyond the edges are not read and count
  // as no match.
  for (int j = y; j < y + ch && j < h; ++j)
    for (int i = x; i < x + cw && i < w; ++i)
      if (i >= 0 && j >= 0 && at(i, j) == rgb) ++n;
  return n;
}

bool Shot::SavePPM(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  for (uint32_t p : px) {
    // Each cast keeps the low eight bits: 0x123456 is written as the bytes 0x12, 0x34, 0x56.
    char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    f.write(rgb, 3);
  }
  return static_cast<bool>(f);
}

bool WaitForDisplay(double seconds) {
  return WaitUntil(
      [] {
        Display* d = XOpenDisplay(nullptr);
        if (d) XCloseDisplay(d);
        return d != nullptr;
      },
      seconds, 0.1);
}

Shot Grab(unsigned long window) {
  Shot s;
  Display* d = XOpenDisplay(nullptr);
  // Without a connection the shot stays 0 by 0, and Count finds nothing in it.
  if (!d) return s;
  Window w = window ? window : DefaultRootWindow(d);
  XWindowAttributes attr;
  if (XGetWindowAttributes(d, w, &attr)) {
    XImage* img = XGetImage(d, w, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (img) {
      s.w = attr.width;
      s.h = attr.height;
      s.px.resize(static_cast<size_t>(s.w) * s.h);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) s.px[static_cast<size_t>(y) * s.w + x] = XGetPixel(img, x, y) & 0xFFFFFF;
      XDestroyImage(img);
    }
  }
  XCloseDisplay(d);
  return s;
}

uint32_t RGBOf(unsigned fl_color) {
  uchar r, g, b;
  Fl::get_color(fl_color, r, g, b);
  // Red 255, green 128 and blue 0 give 0xFF8000.
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

std::string Xdo(const std::string& args) {
  std::string cmd = "xdotool " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

void SendCloseRequest(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  // The request is a WM_PROTOCOLS message whose first word names WM_DELETE_WINDOW. It only asks:
  // the program may still show a question or stay open.
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
}

bool WaitUntil(const std::function<bool()>& done, double seconds, double step) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::duration<double>(step));
  }
  // One more look after the deadline catches a condition that came true during the last sleep, and
  // makes sure that zero seconds still asks once.
  return done();
}

Child::Child(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty()) return;
  // A program of the display gets one: a busy server may refuse a connection for a moment.
  if (getenv("DISPLAY")) WaitForDisplay(10);
  // execvp wants pointers ending in a null one. The array is built before the fork so that the
  // child need not allocate it, and it borrows the strings of `argv`.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  // The parent leaves here with the child's pid, or with -1 after a failed fork, which Running
  // reports as not running.
  if (pid_ != 0) return;
  // In the child: only calls that are safe after fork until exec.
  if (!options.workdir.empty() && chdir(options.workdir.c_str()) != 0) _exit(126);
  for (const auto& kv : options.env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
  int in = open(options.input.c_str(), O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0) _exit(126);
  if (!options.output.empty()) {
    int out = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
  }
  execvp(args[0], args.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process. 127 means that
  // the program could not be executed, 126 above that its set-up failed.
  _exit(127);
}

Child::Child(const std::string& program, const std::string& workdir)
    : Child(std::vector<std::string>{program}, Options{workdir, "/dev/null", "", {}}) {}

Child::~Child() { Stop(); }

void Child::Stop() {
  // This also keeps a pid of -1 away from kill, which would take it as every process it may
  // signal, and a reaped pid, which the system may have given to another process.
  if (!Running()) return;
  kill(pid_, SIGTERM);
  if (Wait(3) < 0 && Running()) {
    kill(pid_, SIGKILL);
    Wait(3);
  }
}

bool Child::Running() {
  // A status of 0 or more means that the child was already reaped; waitpid can report its end only
  // once.
  if (pid_ <= 0 || status_ >= 0) return false;
  int st;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    // An exit with 3 gives 3; an end by SIGTERM (15) gives 143.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

int Child::Wait(double seconds) {
  WaitUntil([&] { return !Running(); }, seconds, 0.02);
  // A child that never started also gives -1, because status_ was never set.
  return Running() ? -1 : status_;
}

std::vector<unsigned long> Child::Windows() {
  std::vector<unsigned long> ids;
  std::istringstream in(Xdo("search --all --onlyvisible --pid " + std::to_string(pid_)));
  for (unsigned long id; in >> id;) ids.push_back(id);
  return ids;
}

unsigned long Child::WaitForWindow(const std::string& name_regex, double seconds) {
  unsigned long id = 0;
  WaitUntil(
      [&] {
        // The pattern stands in single quotes for the shell, so it must not contain one itself.
        std::string out = Xdo("search --all --onlyvisible --pid " + std::to_string(pid_) +
                              " --name '" + name_regex + "'");
        // With several matches strtoul reads the first id; empty output gives 0, which keeps the
        // wait going.
        id = strtoul(out.c_str(), nullptr, 10);
        return id != 0;
      },
      seconds, 0.1);
  return id;
}

std::string WindowName(unsigned long id) {
  std::string out = Xdo("getwindowname " + std::to_string(id));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<unsigned long> WindowIds(const std::string& xdotool_output) {
  std::vector<unsigned long> ids;
  // Reading stops at the first word that is not a number, so empty output gives an empty list.
  std::istringstream in(xdotool_output);
  unsigned long id;
  while (in >> id) ids.push_back(id);
  return ids;
}
