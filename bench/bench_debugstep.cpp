// One debugger step as the user sees it: from F11 to the redrawn window with every view
// of the debug pane in use (watches of a structure, an array and a pointer, the locals,
// the call chain, internal RAM, SFRs, external RAM and the code around the PC, shown in
// turn), beside s51 stepping alone in the same run (its "step" answered on the bare
// pipe). s51 naps 100 ms whenever it finds its console empty, which bounds both; what
// the debugger adds is the reads that go with the step in the same batch and the views.
// Needs a display, SDCC and s51.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/debugpane.h"
#include "chooser_answer.h"
#include "commands/debug_commands.h"
#include "commands/file_commands.h"
#include "program.h"
#include "services/childlink.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kData = [] {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/bench/")) + "/tests/data/";
}();

// The two-module C program of the debugger's tests, built with its makefile.
std::string BuildModules(std::string* dir) {
  char tmpl[] = "/tmp/qw-bench-dbg-XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  *dir = tmpl;
  std::string copy;
  for (const char* n : {"dbg_main.c", "dbg_led.c", "dbg_led.h", "dbg_mods.mk"})
    copy += " '" + kData + n + "'";
  const std::string cmd = "cp" + copy + " " + *dir + " && cd " + *dir + " && make -f dbg_mods.mk >/dev/null 2>&1";
  if (system(cmd.c_str()) != 0) return "";
  return *dir + "/dbg_main.ihx";
}

void RemoveDir(const std::string& dir) {
  if (!dir.empty()) system(("rm -rf '" + dir + "'").c_str());
}

bool Wait(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    Fl::wait(0.001);
  }
  return true;
}

void BM_DebugStepWithAllViews(benchmark::State& state) {
  if (!getenv("DISPLAY")) return state.SkipWithError("no display");
  std::string dir;
  const std::string image = BuildModules(&dir);
  if (image.empty()) return state.SkipWithError("no SDCC");
  Win()->resize(0, 0, 1400, 900);
  Win()->show();
  ChooserAnswer answer("bench_debugstep");
  answer.path = dir + "/dbg_main.c";
  DialogBackend* before = dlg_set_backend(&answer);
  cb_Oeffnen(nullptr, nullptr);
  DebugSession& d = Ws().debugger();
  cb_Debug(nullptr, nullptr);
  if (!Wait([&] { return d.Standing(); }, 20)) {
    dlg_set_backend(before);
    RemoveDir(dir);
    return state.SkipWithError("the session did not start (s51 missing?)");
  }
  for (const char* w : {"counter", "pt", "name", "pt.next", "xbuf", "led_count", "ratio"}) d.AddWatch(w);
  d.ToggleWatchRow("W:pt");
  DebugPane* pane = Win()->debug_pane();
  int view = 0;
  for (auto _ : state) {
    pane->ShowView(static_cast<DebugPane::View>(view++ % DebugPane::kViewCount));
    Fl::flush();
    const size_t stops = d.StopsShown();
    const auto t0 = Clock::now();
    cb_DebugStep(nullptr, nullptr);
    if (!Wait([&] { return d.StopsShown() > stops && d.Standing(); }, 10)) {
      state.SkipWithError("no stop after the step");
      break;
    }
    Fl::flush();  // the views drawn
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  d.Quit();
  Wait([&] { return !d.Active(); }, 5);
  dlg_set_backend(before);
  RemoveDir(dir);
}
BENCHMARK(BM_DebugStepWithAllViews)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// s51 alone: "step" written to its console and its answer up to the prompt read back.
void BM_S51StepAlone(benchmark::State& state) {
  std::string dir;
  const std::string image = BuildModules(&dir);
  if (image.empty()) return state.SkipWithError("no SDCC");
  std::unique_ptr<ChildLink> link = MakePipeLink();
  size_t prompts = 0;
  link->on_output = [&](const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) prompts += data[i] == 0;
  };
  int error = 0;
  if (!link->Start({"s51", "-P", "-b", "-t", "52", image}, &error)) {
    RemoveDir(dir);
    return state.SkipWithError("no s51");
  }
  link->Send("set console interactive on\n");
  if (!Wait([&] { return prompts >= 1; }, 10)) state.SkipWithError("s51 gave no prompt");
  for (auto _ : state) {
    const size_t before = prompts;
    const auto t0 = Clock::now();
    link->Send("step\n");
    if (!Wait([&] { return prompts > before; }, 10)) {
      state.SkipWithError("no answer to step");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  link->Send("quit\n");
  link->Terminate();
  RemoveDir(dir);
}
BENCHMARK(BM_S51StepAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
