// Throughput of the line styler over whole generated documents, as a full restyle does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/tokenizer.h"
#include "textgen.h"

namespace {

enum Lang { kAsm = 1, kC = 2 };  // the values are the file kinds

void BM_StyleParse(benchmark::State& state, Lang lang, size_t bytes) {
  const std::string text = lang == kAsm ? GenerateAsmSource(bytes) : GenerateCSource(bytes);
  std::string style(text.size(), 'A');
  const int length = static_cast<int>(text.size());
  for (auto _ : state) {
    // Every pass starts from plain letters, as a rebuild of the style buffer does.
    state.PauseTiming();
    memset(&style[0], 'A', style.size());
    siMod = 0;
    state.ResumeTiming();
    style_parse(text.c_str(), &style[0], length, lang, 1);
    benchmark::DoNotOptimize(style.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

struct Registrar {
  Registrar() {
    const struct { const char* name; size_t bytes; } sizes[] = {
        {"100KB", 100u << 10}, {"1MB", 1u << 20}, {"10MB", 10u << 20}};
    for (Lang lang : {kAsm, kC}) {
      for (const auto& s : sizes) {
        std::string name = std::string("style_parse/") + (lang == kAsm ? "asm/" : "c/") + s.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_StyleParse, lang, s.bytes)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
} registrar;

}  // namespace
