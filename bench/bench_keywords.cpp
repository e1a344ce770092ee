// The keyword lookup the styler makes for every word: the hash table against the binary
// searches through the lists in the styler's order, over the words of a generated
// assembler source as GetToken hands them over (lower-cased, numbers and '#' words
// included, which the styler never looks up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/keywords.h"
#include "core/tokenizer.h"
#include "textgen.h"

namespace {

// A word kept short so that the list of words stays in the cache, as the styler's one
// word buffer does; a longer word is in no list either way.
struct Word {
  char text[32];
  size_t len;
};

const std::vector<Word>& Words() {
  static const std::vector<Word> words = [] {
    const std::string text = GenerateAsmSource(1u << 20);
    std::vector<Word> out;
    for (size_t p = 0; p < text.size();) {
      char buf[257] = {};
      const int k = GetToken(buf, text.c_str() + p);
      Word w;
      memset(w.text, 0, sizeof w.text);
      w.len = std::min(static_cast<size_t>(k), sizeof w.text - 1);
      memcpy(w.text, buf, w.len);
      const char c = w.text[0];
      if (!(c == '\n' || c == ' ' || c == '\t' || c == ',' || c == '#' || (c >= '0' && c <= '9')))
        out.push_back(w);
      p += static_cast<size_t>(k);
    }
    return out;
  }();
  return words;
}

char ChainLetter(const char* w) {
  if (w[0] == '.' && FindKeyword(sdas_direct, 23, w)) return 'F';
  if (FindKeyword(code_mnemo, 44, w)) return 'J';
  if (FindKeyword(code_sfr, 49, w)) return 'H';
  if (FindKeyword(code_sbit, 85, w)) return 'I';
  if (FindKeyword(code_keywords, 19, w)) return 'G';
  if (FindKeyword(code_types, 35, w)) return 'F';
  return 0;
}

void BM_HashLookup(benchmark::State& state) {
  const auto& words = Words();
  for (auto _ : state)
    for (const Word& w : words) benchmark::DoNotOptimize(KeywordLetter(w.text, w.len));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}

void BM_BinarySearches(benchmark::State& state) {
  const auto& words = Words();
  for (auto _ : state)
    for (const Word& w : words) benchmark::DoNotOptimize(ChainLetter(w.text));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}

BENCHMARK(BM_HashLookup)->Name("keywords/hash_table")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinarySearches)->Name("keywords/binary_searches")->Unit(benchmark::kMicrosecond);

}  // namespace
