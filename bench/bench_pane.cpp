// A tool that writes 50 MB of compiler-like output in one burst, read through the
// child-process runner and the run's log into the message pane in a shown window, as the
// tool job passes them: the cost per MB, the longest pause of the event loop meanwhile
// (a 10 ms timer measures it), and the lines the pane keeps. The runner alone and the
// log with the pane alone (lines handed to them directly) split the cost between them. Needs a display; scripts/bench.sh starts Xvfb when there
// is none.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/msgpane.h"
#include "services/toolrunner.h"
#include "workspace/runlog.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBytes = 50u * 1024 * 1024;

// Output the way a long build writes it: command lines, verbose chatter, every tenth
// line a warning with a place.
const std::string& Output() {
  static const std::string text = [] {
    std::string t;
    t.reserve(kBytes + 256);
    char line[256];
    for (unsigned i = 0; t.size() < kBytes; ++i) {
      int n;
      if (i % 10 == 0)
        n = snprintf(line, sizeof line, "src/module%u.c:%u: warning 158: overflow in implicit constant conversion\n",
                     i % 97, i % 5000 + 1);
      else if (i % 10 == 5)
        n = snprintf(line, sizeof line, "sdcc -mmcs51 --debug -c src/module%u.c -o build/module%u.rel\n", i % 97, i % 97);
      else
        n = snprintf(line, sizeof line, "sdcc: Generating code for function _f%u in module%u ...\n", i, i % 97);
      t.append(line, static_cast<size_t>(n));
    }
    return t;
  }();
  return text;
}

char g_output_file[] = "/tmp/qw-bench-out-XXXXXX";

// The output in a file, written once, for `cat` to pour out; removed at exit.
const std::string& OutputFile() {
  static const std::string path = [] {
    char* name = g_output_file;
    int fd = mkstemp(name);
    if (fd < 0) return std::string();
    const std::string& t = Output();
    size_t done = 0;
    while (done < t.size()) {
      ssize_t w = write(fd, t.data() + done, t.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    close(fd);
    atexit([] { unlink(g_output_file); });
    return std::string(name);
  }();
  return path;
}

MsgPane* Pane() {
  static MsgPane* pane = [] () -> MsgPane* {
    if (!getenv("DISPLAY")) return nullptr;
    Fl_Window* win = new Fl_Window(900, 320, "bench pane");
    MsgPane* p = new MsgPane(0, 0, 900, 320);
    win->end();
    win->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    return p;
  }();
  return pane;
}

// Longest pause between two runs of a 10 ms timer while the loop turns.
struct LoopWatch {
  Clock::time_point last;
  double longest_ms = 0;
  void Start() {
    last = Clock::now();
    longest_ms = 0;
    Fl::add_timeout(0.01, Tick, this);
  }
  void Stop() { Fl::remove_timeout(Tick, this); }
  static void Tick(void* v) {
    LoopWatch* w = static_cast<LoopWatch*>(v);
    const auto now = Clock::now();
    w->longest_ms = std::max(w->longest_ms, std::chrono::duration<double, std::milli>(now - w->last).count());
    w->last = now;
    Fl::repeat_timeout(0.01, Tick, v);
  }
};

void Report(benchmark::State& state, double total_seconds, double longest_ms) {
  const double mb = static_cast<double>(Output().size()) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Output().size()));
  state.counters["ms_per_MB"] = total_seconds * 1000.0 / (mb * static_cast<double>(state.iterations()));
  state.counters["longest_pause_ms"] = longest_ms;
}

// The run's events through its log into the pane, as the tool job passes them on.
struct Feed {
  MsgPane* pane;
  RunLog log;
  void Add(const std::vector<RunLog::Line>& lines) {
    for (const RunLog::Line& l : lines) pane->Add(l.text, l.kind);
  }
  void Begin(const char* title, const char* folder) {
    log.Begin(folder);
    pane->Begin(title);
  }
  void Line(RunStream stream, const std::string& text) { pane->Add(text, log.Add(stream, text)); }
  void Finish(const RunResult& r) {
    Add(log.Finish(r));
    pane->Flush();
    pane->SetRunning(false);
  }
};

void BM_RunnerIntoPane(benchmark::State& state, bool with_pane) {
  MsgPane* pane = Pane();
  if (!pane || OutputFile().empty()) {
    state.SkipWithError("needs a display and /tmp");
    return;
  }
  ToolRunner runner;
  Feed feed{pane, {}};
  bool ended = false;
  size_t lines = 0;
  if (with_pane) {
    runner.on_step = [&feed](size_t, const RunStep& s) { feed.Add(feed.log.Step(s)); };
    runner.on_line = [&feed](RunStream st, const std::string& l) { feed.Line(st, l); };
    runner.on_step_end = [&feed](size_t, const RunResult& r) { feed.Add(feed.log.StepEnd(r)); };
  } else {
    runner.on_line = [&lines](RunStream, const std::string& l) { lines += l.size() > 0; };
  }
  runner.on_end = [&](const RunResult& r) {
    if (with_pane) feed.Finish(r);
    ended = true;
  };
  RunStep step;
  step.argv = {"cat", OutputFile()};
  LoopWatch watch;
  double total = 0, longest = 0;
  for (auto _ : state) {
    if (with_pane) feed.Begin("cat", "/tmp");
    ended = false;
    watch.Start();
    const auto start = Clock::now();
    runner.Start(step);
    while (!ended) Fl::wait(1.0);
    Fl::flush();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    watch.Stop();
    longest = std::max(longest, watch.longest_ms);
  }
  Report(state, total, longest);
  if (with_pane) {
    state.counters["shown_lines"] = static_cast<double>(pane->TextBuffer()->count_lines(0, pane->TextBuffer()->length()));
    state.counters["places"] = static_cast<double>(feed.log.PlaceCount());
  }
}

// The share of the log and the pane: the same lines handed to them directly, with the
// loop turning (and the display drawing) every 64 KB, as between two reads of the pipe.
void BM_PaneAlone(benchmark::State& state) {
  MsgPane* pane = Pane();
  if (!pane) {
    state.SkipWithError("needs a display");
    return;
  }
  const std::string& text = Output();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  Feed feed{pane, {}};
  LoopWatch watch;
  double total = 0, longest = 0;
  for (auto _ : state) {
    feed.Begin("direct", "/tmp");
    watch.Start();
    const auto start = Clock::now();
    size_t since_wait = 0;
    for (const std::string& l : lines) {
      feed.Line(RunStream::Out, l);
      since_wait += l.size() + 1;
      if (since_wait >= 65536) {
        Fl::wait(0);
        since_wait = 0;
      }
    }
    RunResult r;
    feed.Finish(r);
    Fl::flush();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    watch.Stop();
    longest = std::max(longest, watch.longest_ms);
  }
  Report(state, total, longest);
}

BENCHMARK_CAPTURE(BM_RunnerIntoPane, runner_and_pane_50MB, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_RunnerIntoPane, runner_alone_50MB, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PaneAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
