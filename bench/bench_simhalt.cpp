// The simulator session with the real s51: how long a Halt takes to stop a running
// simulation and show its state, and how long one instruction step takes. s51 looks at
// its console only every 100 ms while it stands, which bounds the step.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "services/simsession.h"

namespace {

using Clock = std::chrono::steady_clock;

// A toggle loop with a short delay, assembled and linked in a temporary folder.
std::string BuildToggle(std::string* dir) {
  char tmpl[] = "/tmp/qw-bench-sim-XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  *dir = tmpl;
  std::ofstream(*dir + "/toggle.asm") << "\t.area\tCSEG\t(ABS,CODE)\n\t.org\t0\nmain:\tcpl\tP1.0\n"
                                         "\tmov\tr7,#10\ndelay:\tdjnz\tr7,delay\n\tsjmp\tmain\n";
  const std::string cmd = "cd " + *dir + " && sdas8051 -plosgff toggle.asm && sdld -i toggle >/dev/null";
  if (system(cmd.c_str()) != 0) return "";
  return *dir + "/toggle.ihx";
}

void RemoveDir(const std::string& dir) {
  if (!dir.empty()) system(("rm -rf " + dir).c_str());
}

bool Serve(SimSession& s, size_t* stops, size_t want, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (*stops < want) {
    if (Clock::now() > end || !s.alive()) return false;
    Fl::wait(0.001);
  }
  return true;
}

// The toggle loop running in s51, counting the stops it reports; ended and removed
// with the object.
struct Toggle {
  std::string dir;
  SimSession session;
  size_t stops = 0;
  bool Started() {
    const std::string image = BuildToggle(&dir);
    session.on_stop = [this](const SimSession::Stop&) { ++stops; };
    return !image.empty() && session.Start(image) && Serve(session, &stops, 1, 10);
  }
  ~Toggle() {
    session.Quit();
    RemoveDir(dir);
  }
};

void BM_SimHalt(benchmark::State& state) {
  Toggle t;
  if (!t.Started()) return state.SkipWithError("no s51 or no SDCC");
  SimSession& s = t.session;
  size_t& stops = t.stops;
  std::mt19937 random(1);
  double worst = 0;
  for (auto _ : state) {
    s.Continue();
    // Halt at any moment of a run: during a batch or between two.
    const auto until = Clock::now() + std::chrono::milliseconds(100 + random() % 200);
    while (Clock::now() < until) Fl::wait(0.001);
    const size_t before = stops;
    const auto t0 = Clock::now();
    s.Halt();
    if (!Serve(s, &stops, before + 1, 5)) {
      state.SkipWithError("no stop after Halt");
      break;
    }
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    worst = std::max(worst, t);
    state.SetIterationTime(t);
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_SimHalt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SimStep(benchmark::State& state) {
  Toggle t;
  if (!t.Started()) return state.SkipWithError("no s51 or no SDCC");
  SimSession& s = t.session;
  size_t& stops = t.stops;
  for (auto _ : state) {
    const size_t before = stops;
    s.Step();
    if (!Serve(s, &stops, before + 1, 5)) {
      state.SkipWithError("no stop after Step");
      break;
    }
  }
}
BENCHMARK(BM_SimStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
