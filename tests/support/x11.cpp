#include "support/x11.h"

#include <FL/Fl.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

int Shot::Count(uint32_t rgb, int x, int y, int cw, int ch) const {
  int n = 0;
  for (int j = y; j < y + ch && j < h; ++j)
    for (int i = x; i < x + cw && i < w; ++i)
      if (i >= 0 && j >= 0 && at(i, j) == rgb) ++n;
  return n;
}

bool Shot::SavePPM(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  for (uint32_t p : px) {
    char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    f.write(rgb, 3);
  }
  return static_cast<bool>(f);
}

bool WaitForDisplay(double seconds) {
  for (double t = 0; t < seconds; t += 0.1) {
    if (Display* d = XOpenDisplay(nullptr)) {
      XCloseDisplay(d);
      return true;
    }
    usleep(100000);
  }
  return false;
}

Shot Grab(unsigned long window) {
  Shot s;
  Display* d = XOpenDisplay(nullptr);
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
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
}

Child::Child(const std::string& program, const std::string& workdir) {
  WaitForDisplay(10);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(workdir.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

Child::~Child() {
  if (Running()) {
    kill(pid_, SIGTERM);
    if (Wait(3) < 0 && Running()) {
      kill(pid_, SIGKILL);
      Wait(3);
    }
  }
}

bool Child::Running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int st;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

int Child::Wait(double seconds) {
  for (double t = 0; t < seconds; t += 0.05) {
    if (!Running()) return status_;
    usleep(50000);
  }
  return Running() ? -1 : status_;
}

unsigned long WaitForWindow(const std::string& name_regex, double seconds) {
  for (double t = 0; t < seconds; t += 0.1) {
    std::string out = Xdo("search --onlyvisible --name '" + name_regex + "'");
    unsigned long id = strtoul(out.c_str(), nullptr, 10);
    if (id) return id;
    usleep(100000);
  }
  return 0;
}
