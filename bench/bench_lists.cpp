// The lists computed from the whole text when their menu item is chosen, and replacing
// every match in one go, on sources of 1 MB.
#include <FL/Fl_Text_Buffer.H>
#include <benchmark/benchmark.h>

#include <string>

#include "core/symbols.h"
#include "editor/linenumbers.h"
#include "editor/replace.h"
#include "textgen.h"

namespace {

// The source is generated before the loop, so only the label scan is timed; DoNotOptimize keeps
// the unused result from being optimized away.
void BM_AsmLabels(benchmark::State& state) {
  const std::string text = GenerateAsmSource(1u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(FindLabels(text, SourceLang::Asm));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

void BM_CVariables(benchmark::State& state) {
  const std::string text = GenerateCSource(1u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(FindVariables(text, SourceLang::C));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

void BM_ReplaceAll(benchmark::State& state) {
  const std::string text = GenerateAsmSource(1u << 20);
  Fl_Text_Buffer b;
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A pass leaves its replacements in the buffer, so each iteration reloads the original text,
    // with the timer paused to keep the copy out of the result.
    b.text(text.c_str());
    state.ResumeTiming();
    count = ReplaceAll(&b, "MOV", "movx");
  }
  // The count comes from the last iteration, which stands for all of them because each starts from
  // the same text.
  state.counters["matches"] = count;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

void BM_LineCount(benchmark::State& state) {
  Fl_Text_Buffer b;
  b.text(GenerateAsmSource(1u << 20).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(LineCount(&b));
  // The generated string was only a temporary, so the byte count comes from the buffer, which the
  // loop does not refill.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.length());
}

}  // namespace

// The unit only sets how times are printed, not how long a benchmark runs.
BENCHMARK(BM_AsmLabels)->Name("labels/asm/1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CVariables)->Name("variables/c/1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Name("replace_all/1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCount)->Name("line_count/1MB")->Unit(benchmark::kMillisecond);
