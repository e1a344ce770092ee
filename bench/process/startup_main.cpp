// Start-up of a GUI program as its user sees it: the time from starting the process
// until its first window is mapped, and the peak memory of the whole process.
// Usage: qw_startup RUNS PROGRAM [ARGS...]   prints one line per run, then the medians.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

static double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

static double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: qw_startup RUNS PROGRAM [ARGS...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "qw_startup: no display\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  std::vector<double> times, rss;
  for (int r = 0; r < runs; ++r) {
    XSync(d, True);  // drop events of earlier runs
    double t0 = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    XEvent ev;
    do XNextEvent(d, &ev);
    while (ev.type != MapNotify);
    double t1 = NowMs();
    usleep(300000);  // let it settle: peak memory counts what it does after mapping
    kill(pid, SIGTERM);
    int st;
    rusage ru;
    wait4(pid, &st, 0, &ru);
    times.push_back(t1 - t0);
    rss.push_back(ru.ru_maxrss / 1024.0);
    printf("run %d: mapped after %.1f ms, peak %.1f MB\n", r + 1, t1 - t0, ru.ru_maxrss / 1024.0);
    usleep(100000);
  }
  printf("median: mapped after %.1f ms, peak %.1f MB\n", Median(times), Median(rss));
  XCloseDisplay(d);
  return 0;
}
