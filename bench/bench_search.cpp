// The search command across a 10 MB document: the hit is at the very end, so the whole
// text is compared without regard to case.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
#include "core/textfile.h"
#include "textgen.h"

namespace {

void BM_Search10MB(benchmark::State& state) {
  if (!win_app) BuildMainWindow();
  std::string text = GenerateAsmSource(10u << 20) + "ZielMarke\n";
  TextFile doc;
  doc.length = static_cast<int>(text.size());
  doc.capacity = doc.length + 1024;
  doc.data = static_cast<char*>(malloc(static_cast<size_t>(doc.capacity)));
  memcpy(doc.data, text.data(), text.size());
  NeuEdiTab("search-bench.asm", "/tmp/search-bench.asm", doc);
  strcpy(suchtext, "zielmarke");
  for (auto _ : state) {
    ae->insert_position(0);
    such2_cb(nullptr, nullptr);
    if (ae->insert_position() != txtbuf->length() - 1) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * txtbuf->length());
}

}  // namespace

BENCHMARK(BM_Search10MB)->Name("search/10MB")->Unit(benchmark::kMillisecond);
