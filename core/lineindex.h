// The line of any position and the start of any line of a text without counting
// through it: an index of the line lengths, built once and kept up to date from each
// insert and delete.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/textspans.h"

// Lines end after each '\n' ('\r' is an ordinary byte, so "\r\n" ends a line once).
// A text of k newlines has k + 1 lines, the last one empty when the text ends with a
// newline. Lines count from 0. The text must be shorter than 4 GiB.
//
// The lengths lie in blocks of a few hundred lines, and two Fenwick trees over the
// blocks sum up their bytes and lines, so a query costs O(log(lines) + block size) and
// an edit that adds or removes k lines O(k + log(lines) + block size), plus now and then
// a renumbering of the blocks (O(lines / block size)) when one is split or merged.
class LineIndex {
 public:
  LineIndex();  // the empty text: one empty line

  // Indexes `text` from scratch.
  void Build(const TextSpans& text);
  // The text got `n` bytes at `pos`, these.
  void Insert(size_t pos, const char* bytes, size_t n);
  // The text lost [pos, pos + n). A replacement is a Delete, then an Insert.
  void Delete(size_t pos, size_t n);

  size_t Size() const;   // bytes of the text
  size_t Lines() const;  // at least 1
  // The line holding position `pos`; the end of the text (and beyond) is in the last line.
  size_t LineOf(size_t pos) const;
  // Where line `line` starts; lines past the last are taken as the last.
  size_t LineStart(size_t line) const;
  // Bytes of the longest line, its '\n' not counted (O(lines)).
  size_t LongestLine() const;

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
    std::vector<uint32_t> len;  // each line's bytes, its '\n' included
    size_t bytes = 0;
  };
  // Where position `pos` lies: block, line in it and bytes into that line.
  struct Place {
    size_t block;
    size_t line;
    size_t offset;
  };
  Place Locate(size_t pos) const;
  void Renumber();
  void SplitIfLarge(size_t b);
  void MergeIfSmall(size_t b);

  std::vector<Block> blocks_;
  Sums bytes_;
  Sums lines_;
  size_t total_bytes_ = 0;
  size_t total_lines_ = 1;
};
