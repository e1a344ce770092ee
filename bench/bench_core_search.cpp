// The pure logic under search, line numbers and find in files, each beside its floor
// or the toolkit's way: a case-insensitive search near the end of 10 MB against a plain
// memchr pass over the same bytes and the toolkit's search_forward; the line of a
// position after a jump from one end of 10 MB to the other against count_lines; find in
// files over a generated tree of 500 files and 50 MB against grep -rn.
// The ratios are in the README's performance section; run them together in one go:
//   qw_bench --benchmark_filter='core/'
#include <FL/Fl_Text_Buffer.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bytescan.h"
#include "core/findfiles.h"
#include "core/lineindex.h"
#include "core/textsearch.h"
#include "textgen.h"

namespace {

// 10 MB of assembler with one "ZielMarke" and one "retain" (only common letters) at
// the very end, in two separate blocks split in the middle, as a gap buffer holds it
// after an edit there.
struct TwoPieces {
  TwoPieces() {
    std::string text = GenerateAsmSource(10u << 20) + "ZielMarke retain\n";
    a = text.substr(0, text.size() / 2);
    b = text.substr(text.size() / 2);
    size = text.size();
  }
  TextSpans spans() const { return TextSpans(a.data(), a.size(), b.data(), b.size()); }
  std::string a, b;
  size_t size;
};

const TwoPieces& Text10MB() {
  static const TwoPieces t;
  return t;
}

// The same text in a toolkit buffer, its gap in the middle.
Fl_Text_Buffer& Buffer10MB() {
  static Fl_Text_Buffer* buf = [] {
    auto* b = new Fl_Text_Buffer(0, 1024);
    b->text(Text10MB().a.c_str());
    b->append(Text10MB().b.c_str());
    b->insert(static_cast<int>(Text10MB().a.size()), "");
    return b;
  }();
  return *buf;
}

void BM_Search(benchmark::State& state, const char* needle, bool avx2) {
  const TextSpans t = Text10MB().spans();
  const NoCaseSearch search(needle);
  if (UseAvx2(avx2) != avx2) state.SkipWithError("no AVX2 on this processor");
  for (auto _ : state) {
    TextMatch m;
    if (!search.Forward(t, 0, &m) || m.start + 17 < t.size()) state.SkipWithError("not found at the end");
    benchmark::DoNotOptimize(m);
  }
  UseAvx2(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// The floor: memchr over both pieces for a byte that is not there.
void BM_MemchrPass(benchmark::State& state) {
  const TextSpans t = Text10MB().spans();
  for (auto _ : state) {
    benchmark::DoNotOptimize(memchr(t.p1, 1, t.n1));
    benchmark::DoNotOptimize(memchr(t.p2, 1, t.n2));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// What the program used: the toolkit's search, character by character.
void BM_ToolkitSearch(benchmark::State& state) {
  Fl_Text_Buffer& buf = Buffer10MB();
  for (auto _ : state) {
    int found = 0;
    if (!buf.search_forward(0, "zielmarke", &found, 0)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * buf.length());
}

void BM_SearchBackward(benchmark::State& state) {
  std::string text = "ZielMarke\n" + GenerateAsmSource(10u << 20);
  const TextSpans t(text.data(), text.size() / 2, text.data() + text.size() / 2, text.size() - text.size() / 2);
  const NoCaseSearch search("zielmarke");
  for (auto _ : state) {
    TextMatch m;
    if (!search.Backward(t, t.size(), &m) || m.start != 0) state.SkipWithError("not found at the start");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// The line of the cursor after Ctrl+End and Ctrl+Home in 10 MB: the index answers
// without counting; the toolkit counts the lines across the distance.
void BM_LineAfterJump(benchmark::State& state, bool index) {
  const TextSpans t = Text10MB().spans();
  LineIndex lines;
  lines.Build(t);
  Fl_Text_Buffer& buf = Buffer10MB();
  const int end = buf.length();
  for (auto _ : state) {
    size_t a, b;
    if (index) {
      a = lines.LineOf(static_cast<size_t>(end), t);
      b = lines.LineOf(0, t);
    } else {
      a = static_cast<size_t>(buf.count_lines(0, end));
      b = static_cast<size_t>(buf.count_lines(0, 0));
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.counters["lines"] = static_cast<double>(lines.Lines());
}

void BM_LineIndexBuild(benchmark::State& state) {
  const TextSpans t = Text10MB().spans();
  for (auto _ : state) {
    LineIndex lines;
    lines.Build(t);
    benchmark::DoNotOptimize(lines.Lines());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// A key in the middle of 10 MB: a letter, then a line break, then both taken back, in a
// text whose gap stands where the keys go, as a gap buffer holds it.
void BM_LineIndexKeys(benchmark::State& state) {
  const TextSpans whole = Text10MB().spans();
  std::string text(whole.p1, whole.n1);
  text.append(whole.p2, whole.n2);
  const size_t mid = text.size() / 2;
  std::string before = text.substr(0, mid);
  const std::string after = text.substr(mid);
  auto spans = [&] { return TextSpans(before.data(), before.size(), after.data(), after.size()); };
  LineIndex lines;
  lines.Build(spans());
  for (auto _ : state) {
    before.push_back('x');
    lines.Insert(mid, 1, spans());
    before.push_back('\n');
    lines.Insert(mid + 1, 1, spans());
    before.resize(mid);
    lines.Delete(mid, 2, spans());
    benchmark::DoNotOptimize(lines.LineOf(mid, spans()));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 3));
}

// A folder of 500 generated sources of 100 KB each (50 MB), one "ZielMarke" in the last.
const std::string& Tree() {
  static const std::string dir = [] {
    char templ[] = "/tmp/qw-findfiles-XXXXXX";
    std::string d = mkdtemp(templ);
    for (int i = 0; i < 500; ++i) {
      std::string text = GenerateAsmSource(100u << 10, static_cast<uint32_t>(i + 1));
      if (i == 499) text += "ZielMarke\n";
      char name[64];
      snprintf(name, sizeof name, "/m%03d.asm", i);
      FILE* f = fopen((d + name).c_str(), "wb");
      if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
      }
    }
    return d;
  }();
  return dir;
}

struct TreeRemover {
  ~TreeRemover() {
    std::vector<std::string> files = ListSourceFiles(Tree());
    for (const std::string& f : files) unlink(f.c_str());
    rmdir(Tree().c_str());
  }
};

void BM_FindInFiles(benchmark::State& state) {
  static TreeRemover remover;
  const std::string& dir = Tree();
  uint64_t bytes = 0;
  double longest = 0;
  for (auto _ : state) {
    FindInFiles find(ListSourceFiles(dir), "zielmarke");
    int steps = 0;
    for (bool more = true; more; ++steps) {  // slices of 1 MB of work each
      auto start = std::chrono::steady_clock::now();
      more = find.Step(1u << 20);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (find.HitCount() != 1) state.SkipWithError("not found once");
    state.counters["steps"] = steps;
    bytes = find.BytesTotal();
  }
  state.counters["longest_step_ms"] = longest;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// grep over the same folder in the same run, output thrown away.
void BM_Grep(benchmark::State& state, const char* options) {
  static TreeRemover remover;
  const std::string line = std::string("grep ") + options + " ZielMarke '" + Tree() + "' >/dev/null";
  for (auto _ : state)
    if (system(line.c_str()) != 0) state.SkipWithError("grep failed");
}

}  // namespace

BENCHMARK_CAPTURE(BM_Search, rare_letters, "zielmarke", true)->Name("core/search/10MB/textsearch")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, common_letters, "RETAIN", true)
    ->Name("core/search/10MB/textsearch_common_letters")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, sse2, "zielmarke", false)
    ->Name("core/search/10MB/textsearch_sse2_only")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrPass)->Name("core/search/10MB/memchr_pass")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitSearch)->Name("core/search/10MB/toolkit_search_forward")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBackward)->Name("core/search/10MB/textsearch_backward")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LineAfterJump, index, true)->Name("core/line_after_jump/10MB/lineindex");
BENCHMARK_CAPTURE(BM_LineAfterJump, count_lines, false)
    ->Name("core/line_after_jump/10MB/toolkit_count_lines")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineIndexBuild)->Name("core/lineindex/build/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineIndexKeys)->Name("core/lineindex/keys/10MB");
BENCHMARK(BM_FindInFiles)->Name("core/find_in_files/500_files_50MB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Grep, rn, "-rn")->Name("core/find_in_files/500_files_50MB/grep_rn")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Grep, rni, "-rni")->Name("core/find_in_files/500_files_50MB/grep_rni")->Unit(benchmark::kMillisecond)->UseRealTime();
