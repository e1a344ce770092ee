// The line of any position and the start of any line of a text without counting
// through it: the newlines of each stretch of a few kilobytes, built once and kept up to
// date from each change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textspans.h"

// Lines end after each '\n' ('\r' is an ordinary byte, so "\r\n" ends a line once).
// A text of k newlines has k + 1 lines, the last one empty when the text ends with a
// newline. Lines count from 0. The text must be shorter than 4 GiB.
//
// The text is cut into blocks of a few kilobytes, each knowing its bytes and newlines,
// and two Fenwick trees over the blocks sum them up. A query finds its block in
// O(log blocks) and counts or finds newlines only inside it; a change recounts the
// blocks it touched (plus what was inserted). About 24 bytes for every 4 KB of text,
// whatever its lines. The text itself is not kept: every call is given the text as it is
// then, two pieces as a gap buffer holds them.
class LineIndex {
 public:
  LineIndex();  // the empty text: one empty line

  // Indexes `text` from scratch.
  void Build(const TextSpans& text);
  // The text lost `deleted` bytes at `pos` and got `inserted` bytes there; `text` is the
  // text after the change.
  void Replace(size_t pos, size_t deleted, size_t inserted, const TextSpans& text);
  void Insert(size_t pos, size_t n, const TextSpans& text) { Replace(pos, 0, n, text); }
  void Delete(size_t pos, size_t n, const TextSpans& text) { Replace(pos, n, 0, text); }

  size_t Size() const { return total_bytes_; }  // bytes of the text
  size_t Lines() const { return total_newlines_ + 1; }
  // The line holding position `pos`; the end of the text (and beyond) is in the last line.
  size_t LineOf(size_t pos, const TextSpans& text) const;
  // Where line `line` starts; lines past the last are taken as the last.
  size_t LineStart(size_t line, const TextSpans& text) const;
  // Bytes of the longest line, its '\n' not counted, as Build found it.
  size_t LongestBuilt() const { return longest_built_; }

 private:
  // Sums over the blocks, each added up in O(log blocks).
  class Sums {
   public:
    void Build(const std::vector<size_t>& values);
    void Add(size_t i, long long delta);
    // Sum of the values before block i.
    size_t Before(size_t i) const;
    // The block that holds the x-th unit (x counts from 0): the last i with
    // Before(i) <= x, and Before(i) in *before. Past the total: the number of blocks.
    size_t Find(size_t x, size_t* before) const;

   private:
    std::vector<size_t> tree_;  // 1-based Fenwick tree
  };
  struct Block {
    uint32_t bytes = 0;
    uint32_t newlines = 0;
  };
  // Blocks for the stretch [from, from + n) of `text`, appended to `out`.
  static void Cut(const TextSpans& text, size_t from, size_t n, std::vector<Block>& out);
  void Renumber();

  std::vector<Block> blocks_;
  Sums bytes_;
  Sums newlines_;
  size_t total_bytes_ = 0;
  size_t total_newlines_ = 0;
  size_t longest_built_ = 0;
};
