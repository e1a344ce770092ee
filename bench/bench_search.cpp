// The search command across a 10 MB document: the hit is at the very end, so the whole
// text is compared without regard to case.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "program.h"
#include "commands/search_commands.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
#include "core/textfile.h"
#include "textgen.h"

namespace {

void BM_Search10MB(benchmark::State& state) {
  TheApp();
  std::string text = GenerateAsmSource(10u << 20) + "ZielMarke\n";
  TextFile doc;
  doc.length = static_cast<int>(text.size());
  doc.capacity = doc.length + 1024;
  doc.data = static_cast<char*>(malloc(static_cast<size_t>(doc.capacity)));
  memcpy(doc.data, text.data(), text.size());
  Ws().docs().Add("search-bench.asm", "/tmp/search-bench.asm", doc);
  Ws().search().text = "zielmarke";
  for (auto _ : state) {
    Active()->insert_position(0);
    such2_cb(nullptr, nullptr);
    if (Active()->insert_position() != ActiveText()->length() - 1) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ActiveText()->length());
}

}  // namespace

BENCHMARK(BM_Search10MB)->Name("search/10MB")->Unit(benchmark::kMillisecond);
