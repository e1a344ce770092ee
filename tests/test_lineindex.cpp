// The line index against counting: built over a two-piece text with the gap at every
// position, and kept through two thousand random inserts and deletes (small and huge,
// with CR and LF) that a modify callback would report, the gap where the change was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/lineindex.h"

namespace {

// Where each line starts, by counting.
std::vector<size_t> CountedStarts(const std::string& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

// Every line start and the line of every position (`full`), or of random samples of
// both and the positions around them. Returns the first difference, "" when none.
// `spans` holds `text` as the index is asked about it.
std::string DifferenceFromCounting(const LineIndex& index, const std::string& text, const TextSpans& spans,
                                   std::mt19937& rng, bool full) {
  const std::vector<size_t> starts = CountedStarts(text);
  if (index.Size() != text.size()) return "size " + std::to_string(index.Size());
  if (index.Lines() != starts.size()) return "lines " + std::to_string(index.Lines());
  if (index.LineStart(starts.size(), spans) != starts.back()) return "start past the last line";
  for (size_t i = 0; i < (full ? starts.size() : 30); ++i) {
    size_t l = full ? i : rng() % starts.size();
    if (index.LineStart(l, spans) != starts[l]) return "start of line " + std::to_string(l);
  }
  auto line_of = [&](size_t pos) {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
  };
  // Positions: all of a short text; in a long one the two sides of every line border.
  if (full && text.size() <= 5000) {
    for (size_t pos = 0; pos < text.size() + 3; ++pos)
      if (index.LineOf(pos, spans) != line_of(pos)) return "line of position " + std::to_string(pos);
    return "";
  }
  for (size_t i = 0; i < (full ? starts.size() : 30); ++i) {
    size_t l = full ? i : rng() % starts.size();
    for (size_t pos : {starts[l], starts[l] - (starts[l] > 0), starts[l] + 1})
      if (index.LineOf(pos, spans) != line_of(pos)) return "line of position " + std::to_string(pos);
  }
  return "";
}

std::string RandomText(std::mt19937& rng, size_t n, int newline_every) {
  static const char kBytes[] = "ab \r\t";
  std::string s(n, 'x');
  for (char& c : s) c = rng() % newline_every == 0 ? '\n' : kBytes[rng() % 5];
  return s;
}

}  // namespace

TEST(LineIndex, BuiltWithTheGapAnywhere) {
  std::mt19937 rng(1);
  for (const char* text : {"", "\n", "a", "a\n", "\n\n", "ab\r\ncd\r\n\r\nef", "\r\r\n\n\rx", "one\ntwo\nthree"}) {
    const std::string t = text;
    for (size_t gap = 0; gap <= t.size(); ++gap) {
      SCOPED_TRACE("\"" + t + "\", gap at " + std::to_string(gap));
      std::string a = t.substr(0, gap), b = t.substr(gap);
      LineIndex index;
      const TextSpans spans(a.data(), a.size(), b.data(), b.size());
      index.Build(spans);
      EXPECT_EQ(DifferenceFromCounting(index, t, spans, rng, true), "");
    }
  }
  // Several blocks' worth of lines, with the gap inside a line and on a newline.
  const std::string big = RandomText(rng, 200000, 7);
  for (size_t gap : {size_t{0}, size_t{99999}, big.find('\n', 5000), big.find('\n', 5000) + 1, big.size()}) {
    SCOPED_TRACE("gap at " + std::to_string(gap));
    LineIndex index;
    const TextSpans spans(big.data(), gap, big.data() + gap, big.size() - gap);
    index.Build(spans);
    EXPECT_EQ(DifferenceFromCounting(index, big, spans, rng, true), "");
  }
}

TEST(LineIndex, KeptThroughRandomEdits) {
  std::mt19937 rng(28);
  std::string text = RandomText(rng, 30000, 12);
  LineIndex index;
  index.Build(TextSpans(text.data(), text.size()));
  // The text after a change, with the gap where the change was, as the buffer has it.
  auto at = [&text](size_t gap) { return TextSpans(text.data(), gap, text.data() + gap, text.size() - gap); };
  for (int step = 0; step < 2000; ++step) {
    const int kind = static_cast<int>(rng() % 100);
    const size_t pos = rng() % (text.size() + 1);
    std::string what;
    if (kind < 40) {  // typing: a few bytes, sometimes a line break
      std::string ins = RandomText(rng, 1 + rng() % 4, 4);
      text.insert(pos, ins);
      index.Insert(pos, ins.size(), at(pos + ins.size()));
      what = "insert " + std::to_string(ins.size());
    } else if (kind < 80) {  // deleting a few bytes
      size_t n = std::min(text.size() - pos, static_cast<size_t>(rng() % 6));
      text.erase(pos, n);
      index.Delete(pos, n, at(pos));
      what = "delete " + std::to_string(n);
    } else if (kind < 90) {  // a replacement: delete, then insert at the same place
      size_t n = std::min(text.size() - pos, static_cast<size_t>(rng() % 300));
      std::string ins = RandomText(rng, rng() % 300, 3);
      text.replace(pos, n, ins);
      index.Replace(pos, n, ins.size(), at(pos + ins.size()));
      what = "replace " + std::to_string(n) + " by " + std::to_string(ins.size());
    } else if (kind < 95 && text.size() < 200000) {  // pasting a huge text
      std::string ins = RandomText(rng, 20000 + rng() % 50000, 1 + rng() % 40);
      text.insert(pos, ins);
      index.Insert(pos, ins.size(), at(pos));
      what = "huge insert " + std::to_string(ins.size());
    } else {  // deleting a huge stretch, now and then all of it
      size_t n = step % 7 == 0 ? text.size() : std::min(text.size() - pos, static_cast<size_t>(rng() % 80000));
      size_t from = step % 7 == 0 ? 0 : pos;
      text.erase(from, n);
      index.Delete(from, n, at(from));
      what = "huge delete " + std::to_string(n);
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " at " + std::to_string(pos) + ", size " +
                 std::to_string(text.size()));
    ASSERT_EQ(DifferenceFromCounting(index, text, at(text.size() / 2), rng, step % 100 == 0), "");
  }
}

// Typing line breaks at one place keeps splitting the same block; deleting them one by
// one merges blocks again. Either way the lines stay right, at the block borders too.
TEST(LineIndex, BlocksSplitAndMergeUnderRepeatedEdits) {
  std::mt19937 rng(3);
  std::string text = "top\nbottom";
  LineIndex index;
  index.Build(TextSpans(text.data(), text.size()));
  auto whole = [&text] { return TextSpans(text.data(), text.size()); };
  for (int i = 0; i < 3000; ++i) {
    text.insert(4, "x\n");
    index.Insert(4, 2, whole());
  }
  EXPECT_EQ(DifferenceFromCounting(index, text, whole(), rng, true), "");
  for (int i = 0; i < 2990; ++i) {
    size_t pos = 4 + 2 * (rng() % (text.size() / 2 - 10));
    text.erase(pos, 2);
    index.Delete(pos, 2, whole());
    if (i % 100 == 0) {
      ASSERT_EQ(DifferenceFromCounting(index, text, whole(), rng, false), "") << "after " << i;
    }
  }
  EXPECT_EQ(DifferenceFromCounting(index, text, whole(), rng, true), "");
}

// The longest line, without its newline, as the check for wrapping at opening takes it.
TEST(LineIndex, LongestLineAsBuilt) {
  struct Case {
    std::string text;
    size_t longest;
  } cases[] = {
      {"", 0}, {"\n", 0}, {"abc", 3}, {"abc\n", 3}, {"a\nbcde\nfg", 4}, {"a\nbc\ndefgh", 5},
      {std::string(70000, 'x') + "\nshort", 70000}, {"x\r\n", 2},
  };
  for (const Case& c : cases) {
    LineIndex index;
    index.Build(TextSpans(c.text.data(), c.text.size()));
    EXPECT_EQ(index.LongestBuilt(), c.longest) << c.text.substr(0, 20);
  }
}
