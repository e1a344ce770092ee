// Whole editor processes measured as a user meets them, through the X server: keys and
// clicks sent with XTest, redraws seen through XDamage on the program's main window, the
// program's CPU time read from /proc. One run of one program per call, so that a script
// can interleave programs run by run.
//
//   qw_xbench floor FILE
//       Reads FILE whole into fresh memory and copies it once: the least any editor
//       must do to open it. Prints "floor MS".
//   qw_xbench session [--reps N] [--tabs SMALL BIG] -- PROGRAM ARGS...
//       Starts PROGRAM (which opens the generated document given in ARGS), then prints
//       one line "NAME VALUE" per measure, each key timed N times (default 5); with
//       --tabs, the program also has the document SMALL open in a tab of its own (both
//       given by the end of their names, which the window title shows):
//         mapped      ms from fork to the first mapped window
//         idle        ms from fork until drawn and idle (no CPU, no redraw for a while)
//         key_*       ms from a key press to the first redraw, median of the repeats
//                     (the last pair opens and closes a block comment that runs from
//                     the middle to the end of the document)
//         keys100     keys per second for 100 keys sent back to back, to the last redraw
//                     (median of N bursts)
//         tab_switch  ms from the click that selects the tab of BIG to the first redraw
//         peak_mb     the process's peak memory
//       QW_XBENCH_DEBUG in the environment prints every redraw and CPU step.
//       The document must hold the marker lines that GenerateMarkedAsm puts into it
//       (qw_xbench makeasm BYTES FILE writes one).
//   qw_xbench makeasm BYTES FILE
//       Writes a generated assembler source of BYTES bytes with the marker lines in its
//       middle.
//   qw_xbench makebuilt BYTES FILE
//       The same from a source that sdas8051 assembles (all but the marker lines), so
//       that a build leaves a listing for the bytes-and-cycles column.
//
// The keys reach the lines through the programs' own search (Ctrl+F, the marker word,
// Return), then Down, End or Home: both editors have that search in the same form.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../textgen.h"

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

pid_t g_child = -1;  // the measured program, ended with this one

[[noreturn]] void Die(const char* what) {
  fprintf(stderr, "qw_xbench: %s\n", what);
  if (g_child > 0) kill(g_child, SIGKILL);
  exit(1);
}

// The marker lines, each found through its marker word; the key goes on the line after.
const char kMarked[] =
    "; qwmarkc: a comment line whose end gets a key\n"
    "\tnop\t; comment\n"
    "; qwmarkd: BackSpace at the end turns dptrx into dptr\n"
    "\tmov\tdptrx\n"
    "; qwmarkb: a '*' after the '/' opens a block comment, which the line after closes\n"
    "\tnop\t/\n"
    "\tnop\t; */\n"
    "; qwmarks: a key at the start of the next line\n"
    "\tmov\ta,r0\n"
    "; qwmarku: a '*' after the '/' opens a block comment that nothing closes\n"
    "\tnop\t/\n";

std::string GenerateMarkedAsm(size_t bytes, bool buildable) {
  std::string text = buildable ? GenerateBuildableAsm(bytes) : GenerateAsmSource(bytes);
  size_t mid = text.find('\n', text.size() / 2);
  if (mid == std::string::npos) Die("document too small");
  // Lines after the middle one until no block comment is open, so that the marked
  // lines start outside any comment.
  size_t open = text.rfind("/*", mid), close = text.rfind("*/", mid);
  if (open != std::string::npos && (close == std::string::npos || close < open)) {
    close = text.find("*/", mid);
    if (close == std::string::npos) Die("no end of a block comment");
    mid = text.find('\n', close);
  }
  text.insert(mid + 1, kMarked);
  // A buildable source keeps its end (the subroutine its calls go to).
  if (!buildable) text.resize(bytes);
  // No block comment after the marked lines, so that one opened there runs to the end.
  for (size_t i = mid + 1 + sizeof kMarked - 1; i + 1 < text.size(); ++i)
    if ((text[i] == '/' && text[i + 1] == '*') || (text[i] == '*' && text[i + 1] == '/'))
      text[i + 1] = ' ';
  return text;
}

// ------------------------------------------------------------------------------------
// The measured program and the X server.

class Session {
 public:
  explicit Session(Display* d) : d_(d), root_(DefaultRootWindow(d)) {
    int err;
    if (!XDamageQueryExtension(d_, &damage_base_, &err)) Die("the X server has no DAMAGE");
    int a, b, c, e;
    if (!XTestQueryExtension(d_, &a, &b, &c, &e)) Die("the X server has no XTEST");
    XSelectInput(d_, root_, SubstructureNotifyMask);
    XSync(d_, True);
  }

  ~Session() {
    if (pid_ > 0) Stop();
  }

  // Starts the program; returns the time from fork to its first mapped window.
  double Start(char** argv) {
    t_fork_ = NowMs();
    pid_ = fork();
    if (pid_ == 0) {
      execvp(argv[0], argv);
      _exit(127);
    }
    if (pid_ < 0) Die("fork failed");
    g_child = pid_;
    win_ = WaitMapped(30000);
    if (!win_) Die("the program showed no window");
    const double mapped = NowMs() - t_fork_;
    damage_ = XDamageCreate(d_, win_, XDamageReportNonEmpty);
    // The pointer rests in the middle of the window, where the dialogs appear.
    int x, y;
    Window child;
    XWindowAttributes wa;
    XGetWindowAttributes(d_, win_, &wa);
    XTranslateCoordinates(d_, win_, root_, 0, 0, &x, &y, &child);
    win_x_ = x;
    win_y_ = y;
    XTestFakeMotionEvent(d_, -1, x + wa.width / 2, y + wa.height / 2, CurrentTime);
    Focus();
    return mapped;
  }

  // Gives the main window the keyboard, as a window manager does when a window is
  // mapped or a dialog above it goes.
  void Focus(Window w = 0) {
    XSetInputFocus(d_, w ? w : win_, RevertToPointerRoot, CurrentTime);
    XFlush(d_);
  }

  // Waits until the program has used no CPU and drawn nothing for `quiet` ms; returns
  // the time of its last activity.
  double WaitIdle(double quiet = 80, double limit = 60000) {
    const double start = NowMs();
    double last = start;
    long long cpu = CpuNs();
    while (NowMs() - last < quiet) {
      if (NowMs() - start > limit) Die("the program did not become idle");
      if (Pump(2) > 0) {
        last = NowMs();
        if (debug_) fprintf(stderr, "%.1f damage\n", last - t_fork_);
      }
      long long c = CpuNs();
      if (c != cpu) {
        if (debug_) fprintf(stderr, "%.1f cpu +%.3f ms\n", NowMs() - t_fork_, (c - cpu) / 1e6);
        cpu = c;
        last = NowMs();
      }
    }
    return last;
  }

  // Time from now until the next redraw of the main window, or -1 after `limit` ms.
  double WaitDamage(double t0, double limit = 20000) {
    while (NowMs() - t0 < limit) {
      double t = Pump(5);
      if (t > 0) return t - t0;
    }
    return -1;
  }

  // One key: press, then release; modifiers are held around it.
  void Tap(const char* keysym, const char* modifier = nullptr) {
    if (modifier) Key(modifier, true);
    Key(keysym, true);
    Key(keysym, false);
    if (modifier) Key(modifier, false);
    XFlush(d_);
  }

  // Presses a key and measures the time to the first redraw, then releases it and
  // waits until the program is idle again.
  double TimedKey(const char* keysym) {
    Drain();
    const double t0 = NowMs();
    Key(keysym, true);
    XFlush(d_);
    const double dt = WaitDamage(t0);
    if (dt < 0) Die("a key brought no redraw");
    Key(keysym, false);
    XFlush(d_);
    WaitIdle(40);
    return dt;
  }

  // Puts the cursor on the line after the marker line of `word` through the program's
  // search, then at its end (`end`) or start.
  void GoToMarked(const char* word, bool end) {
    if (debug_) fprintf(stderr, "go to %s\n", word);
    Tap("Home", "Control_L");  // the search runs forward from the cursor
    WaitIdle(40);
    Tap("f", "Control_L");
    Window dialog = WaitMapped(20000);
    if (!dialog) Die("Ctrl+F showed no dialog");
    if (debug_) fprintf(stderr, "dialog %lx\n", dialog);
    WaitIdle(40);
    Focus(dialog);
    Tap("a", "Control_L");  // over the last search text, which the field shows
    for (const char* c = word; *c; ++c) {
      char name[2] = {*c, 0};
      Tap(name);
    }
    Tap("Return");
    if (!WaitUnmapped(dialog, 20000)) Die("the search dialog stayed open");
    Focus();
    WaitIdle(60);
    if (mapped_since_) {
      if (debug_) {
        for (Window w : mapped_) {
          char* name = nullptr;
          XFetchName(d_, w, &name);
          fprintf(stderr, "mapped %lx '%s'\n", w, name ? name : "");
        }
      }
      Die("the search showed another window (marker not found?)");
    }
    Tap("Down");
    Tap(end ? "End" : "Home");
    WaitIdle(40);
  }

  // Clicks at window coordinates (x, y): press, wait, then the release, timed to the
  // first redraw.
  double TimedClick(int x, int y) {
    XTestFakeMotionEvent(d_, -1, win_x_ + x, win_y_ + y, CurrentTime);
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XFlush(d_);
    WaitIdle(40);
    Drain();
    const double t0 = NowMs();
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    XFlush(d_);
    const double dt = WaitDamage(t0);
    WaitIdle(60);
    return dt;  // -1: the click changed nothing
  }

  std::string Title() {
    char* name = nullptr;
    std::string s;
    if (XFetchName(d_, win_, &name) && name) s = name;
    if (name) XFree(name);
    return s;
  }

  // Ends the program; returns its peak memory in MB.
  double Stop() {
    // SIGTERM first, so that a profiler wrapped around the program can write its data.
    kill(pid_, SIGTERM);
    int st;
    rusage ru;
    pid_t got = 0;
    for (int i = 0; i < 500 && (got = wait4(pid_, &st, WNOHANG, &ru)) == 0; ++i) usleep(10000);
    if (got != pid_) {
      kill(pid_, SIGKILL);
      wait4(pid_, &st, 0, &ru);
    }
    pid_ = g_child = -1;
    return ru.ru_maxrss / 1024.0;
  }

  double ForkTime() const { return t_fork_; }

 private:
  struct KeyInfo {
    KeyCode code;
    bool shift;  // the keysym lies on the shifted level ('*')
  };

  // Sends one key event; no request that waits for an answer, so that keys sent back
  // to back are not slowed by the sender.
  void Key(const char* keysym, bool press) {
    const KeyInfo k = Lookup(keysym);
    const KeyCode shift = k.shift ? Lookup("Shift_L").code : 0;
    if (k.shift && press) XTestFakeKeyEvent(d_, shift, True, CurrentTime);
    XTestFakeKeyEvent(d_, k.code, press, CurrentTime);
    if (k.shift && !press) XTestFakeKeyEvent(d_, shift, False, CurrentTime);
  }

  KeyInfo Lookup(const char* keysym) {
    for (const auto& e : keys_)
      if (e.first == keysym) return e.second;
    const KeySym ks = XStringToKeysym(keysym);
    const KeyCode kc = ks == NoSymbol ? 0 : XKeysymToKeycode(d_, ks);
    if (!kc) Die("a key has no keycode");
    int n = 0;
    KeySym* syms = XGetKeyboardMapping(d_, kc, 1, &n);
    const KeyInfo k{kc, !(syms && n > 0 && syms[0] == ks)};
    if (syms) XFree(syms);
    keys_.emplace_back(keysym, k);
    return k;
  }

  // Handles the events that arrive within `ms`; returns the time of the first redraw of
  // the main window among them, or 0.
  double Pump(double ms) {
    double first = 0;
    if (!XPending(d_)) {
      int fd = ConnectionNumber(d_);
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval tv = {0, static_cast<long>(ms * 1000)};
      select(fd + 1, &set, nullptr, nullptr, &tv);
    }
    while (XPending(d_)) {
      XEvent ev;
      XNextEvent(d_, &ev);
      if (ev.type == damage_base_ + XDamageNotify) {
        if (!first) first = NowMs();
        XDamageSubtract(d_, damage_, None, None);
      } else if (ev.type == MapNotify) {
        mapped_.push_back(ev.xmap.window);
        mapped_since_ = true;
      } else if (ev.type == UnmapNotify) {
        unmapped_.push_back(ev.xunmap.window);
      }
    }
    return first;
  }

  // Drops pending events; what was mapped before is forgotten.
  void Drain() {
    XSync(d_, False);
    Pump(0);
    mapped_.clear();
    unmapped_.clear();
    mapped_since_ = false;
  }

  Window WaitMapped(double limit) {
    const double t0 = NowMs();
    while (NowMs() - t0 < limit) {
      if (!mapped_.empty()) {
        Window w = mapped_.front();
        mapped_.erase(mapped_.begin());
        mapped_since_ = false;
        return w;
      }
      Pump(2);
      if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) Die("the program ended");
    }
    return 0;
  }

  bool WaitUnmapped(Window w, double limit) {
    const double t0 = NowMs();
    while (NowMs() - t0 < limit) {
      if (std::find(unmapped_.begin(), unmapped_.end(), w) != unmapped_.end()) {
        unmapped_.clear();
        mapped_.clear();
        mapped_since_ = false;
        return true;
      }
      Pump(2);
    }
    return false;
  }

  long long CpuNs() {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid_));
    FILE* f = fopen(path, "r");
    long long ns = -1;
    if (f) {
      if (fscanf(f, "%lld", &ns) != 1) ns = -1;
      fclose(f);
    }
    return ns;
  }

  Display* d_;
  Window root_;
  Window win_ = 0;
  Damage damage_ = 0;
  int damage_base_ = 0;
  int win_x_ = 0, win_y_ = 0;
  pid_t pid_ = -1;
  double t_fork_ = 0;
  std::vector<Window> mapped_, unmapped_;
  std::vector<std::pair<std::string, KeyInfo>> keys_;
  bool mapped_since_ = false;
  const bool debug_ = getenv("QW_XBENCH_DEBUG") != nullptr;
};

// ------------------------------------------------------------------------------------

int Floor(const char* path) {
  const double t0 = NowMs();
  int fd = open(path, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) Die("cannot read the file");
  const size_t n = static_cast<size_t>(st.st_size);
  char* a = static_cast<char*>(malloc(n + 1));
  char* b = static_cast<char*>(malloc(n + 1));
  if (!a || !b) Die("no memory");
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, a + got, n - got);
    if (r <= 0) Die("read failed");
    got += static_cast<size_t>(r);
  }
  close(fd);
  memcpy(b, a, n);
  const double t1 = NowMs();
  // Keeps the copy from being optimised away.
  volatile char sink = b[n / 2];
  (void)sink;
  printf("floor %.2f\n", t1 - t0);
  free(a);
  free(b);
  return 0;
}

int RunSession(int argc, char** argv) {
  int i = 0;
  const char* small_name = nullptr;
  const char* big_name = nullptr;
  int reps = 5;
  while (i < argc && strcmp(argv[i], "--") != 0) {
    if (strcmp(argv[i], "--tabs") == 0 && i + 2 < argc) {
      small_name = argv[i + 1];
      big_name = argv[i + 2];
      i += 3;
    } else if (strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = atoi(argv[i + 1]);
      i += 2;
    } else {
      Die("unknown option");
    }
  }
  if (i >= argc - 1) Die("no program after --");
  char** prog = argv + i + 1;

  Display* d = XOpenDisplay(nullptr);
  if (!d) Die("no display");
  Session s(d);
  printf("mapped %.2f\n", s.Start(prog));
  printf("idle %.2f\n", s.WaitIdle(150) - s.ForkTime());
  fflush(stdout);

  struct Row {
    const char* name;
    const char* marker;
    bool end;            // the key goes at the line's end, else at its start
    const char* key;     // the timed key
    const char* undo;    // the key that restores the line, timed as `undo_name`
    const char* undo_name;
  } rows[] = {
      {"key_comment_end", "qwmarkc", true, "s", "BackSpace", nullptr},
      {"key_backspace_keyword", "qwmarkd", true, "BackSpace", "x", "key_type_keyword_end"},
      {"key_open_block_comment", "qwmarkb", true, "asterisk", "BackSpace",
       "key_close_block_comment"},
      {"key_line_start", "qwmarks", false, "x", "BackSpace", nullptr},
      {"key_open_comment_to_end", "qwmarku", true, "asterisk", "BackSpace",
       "key_close_comment_to_end"},
  };
  for (const Row& r : rows) {
    s.GoToMarked(r.marker, r.end);
    std::vector<double> t, u;
    for (int k = 0; k < reps; ++k) {
      t.push_back(s.TimedKey(r.key));
      u.push_back(s.TimedKey(r.undo));
    }
    printf("%s %.3f\n", r.name, Median(t));
    if (r.undo_name) printf("%s %.3f\n", r.undo_name, Median(u));
    fflush(stdout);
  }

  // 100 letters back to back at the end of the comment line, then as many BackSpaces;
  // the median of `reps` such bursts.
  s.GoToMarked("qwmarkc", true);
  {
    s.Tap("a");  // the key's code looked up before the timing
    s.Tap("BackSpace");
    s.WaitIdle(80);
    std::vector<double> rates;
    for (int r = 0; r < reps; ++r) {
      const double t0 = NowMs();
      for (int k = 0; k < 100; ++k) s.Tap("a");
      const double last = s.WaitIdle(150);
      rates.push_back(100 / ((last - t0) / 1000));
      for (int k = 0; k < 100; ++k) s.Tap("BackSpace");
      s.WaitIdle(150);
    }
    printf("keys100 %.1f\n", Median(rates));
  }

  if (small_name && big_name) {
    // The tab strip lies along the top of the tab group: find the tab of each document
    // by clicking along it and reading the window title, which names the shown file.
    int small_x = -1, big_x = -1;
    for (int x = 45; x < 600 && (small_x < 0 || big_x < 0); x += 10) {
      s.TimedClick(x, 45);
      std::string title = s.Title();
      auto ends = [&](const char* name) {
        size_t n = strlen(name);
        return title.size() >= n && title.compare(title.size() - n, n, name) == 0;
      };
      if (small_x < 0 && ends(small_name)) small_x = x;
      if (big_x < 0 && ends(big_name)) big_x = x;
    }
    if (small_x < 0 || big_x < 0) Die("did not find both tabs");
    std::vector<double> t;
    for (int k = 0; k < reps; ++k) {
      s.TimedClick(small_x, 45);
      const double dt = s.TimedClick(big_x, 45);
      if (dt < 0) Die("the tab switch brought no redraw");
      t.push_back(dt);
    }
    printf("tab_switch %.3f\n", Median(t));
  }
  printf("peak_mb %.1f\n", s.Stop());
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "floor") == 0) return Floor(argv[2]);
  if (argc == 4 && (strcmp(argv[1], "makeasm") == 0 || strcmp(argv[1], "makebuilt") == 0)) {
    std::string text = GenerateMarkedAsm(strtoul(argv[2], nullptr, 10), argv[1][4] == 'b');
    FILE* f = fopen(argv[3], "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) return 1;
    return 0;
  }
  if (argc >= 2 && strcmp(argv[1], "session") == 0) return RunSession(argc - 2, argv + 2);
  fprintf(stderr,
          "usage: qw_xbench floor FILE | makeasm BYTES FILE | makebuilt BYTES FILE |\n"
          "       session [--reps N] [--tabs SMALL BIG] -- PROGRAM ARGS...\n");
  return 2;
}
