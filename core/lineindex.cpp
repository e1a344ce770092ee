// The newlines of each block of the text, with running sums over the blocks.
#include "core/lineindex.h"

#include <algorithm>
#include <cstring>

#include "core/bytescan.h"

namespace {

// Bytes per block: a rebuilt stretch is cut into blocks of kTarget, a block grows up to
// kMax before it is cut again, and one below kMin takes in its neighbour.
const size_t kTarget = 4096;
const size_t kMax = 16384;
const size_t kMin = 1024;

// Newlines in [a, b) of the two-piece text.
size_t CountIn(const TextSpans& t, size_t a, size_t b) {
  size_t n = 0;
  if (a < t.n1) n += CountByte(t.p1 + a, std::min(b, t.n1) - a, '\n');
  if (b > t.n1) {
    const size_t from = std::max(a, t.n1) - t.n1;
    n += CountByte(t.p2 + from, b - t.n1 - from, '\n');
  }
  return n;
}

// Position of the k-th newline (from 0) at or after `a`; the text has it.
size_t NthNewline(const TextSpans& t, size_t a, size_t k) {
  const char* const pieces[2] = {t.p1, t.p2};
  const size_t bases[2] = {0, t.n1}, ends[2] = {t.n1, t.size()};
  for (int i = 0; i < 2; ++i) {
    if (a >= ends[i]) continue;
    const char* p = pieces[i] + (std::max(a, bases[i]) - bases[i]);
    const char* stop = pieces[i] + (ends[i] - bases[i]);
    while (p < stop) {
      const void* hit = memchr(p, '\n', static_cast<size_t>(stop - p));
      if (!hit) break;
      const char* q = static_cast<const char*>(hit);
      if (k == 0) return bases[i] + static_cast<size_t>(q - pieces[i]);
      --k;
      p = q + 1;
    }
    a = ends[i];
  }
  return t.size();
}

}  // namespace

void LineIndex::Sums::Build(const std::vector<size_t>& values) {
  const size_t n = values.size();
  tree_.assign(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    tree_[i] += values[i - 1];
    size_t up = i + (i & (~i + 1));
    if (up <= n) tree_[up] += tree_[i];
  }
}

void LineIndex::Sums::Add(size_t i, long long delta) {
  for (size_t j = i + 1; j < tree_.size(); j += j & (~j + 1)) tree_[j] += static_cast<size_t>(delta);
}

size_t LineIndex::Sums::Before(size_t i) const {
  size_t sum = 0;
  for (size_t j = i; j > 0; j -= j & (~j + 1)) sum += tree_[j];
  return sum;
}

size_t LineIndex::Sums::Find(size_t x, size_t* before) const {
  const size_t n = tree_.size() - 1;
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  size_t pos = 0, rem = x;
  for (; step; step /= 2) {
    if (pos + step <= n && tree_[pos + step] <= rem) {
      pos += step;
      rem -= tree_[pos];
    }
  }
  *before = x - rem;
  return pos;
}

LineIndex::LineIndex() {
  blocks_.resize(1);
  Renumber();
}

void LineIndex::Cut(const TextSpans& text, size_t from, size_t n, std::vector<Block>& out) {
  if (n == 0) return;
  // Into pieces of about kTarget, none of them small.
  const size_t pieces = std::max<size_t>(1, n / kTarget);
  for (size_t i = 0; i < pieces; ++i) {
    const size_t a = from + n * i / pieces, b = from + n * (i + 1) / pieces;
    out.push_back({static_cast<uint32_t>(b - a), static_cast<uint32_t>(CountIn(text, a, b))});
  }
}

void LineIndex::Build(const TextSpans& text) {
  blocks_.clear();
  const size_t n = text.size();
  blocks_.resize(std::max<size_t>(1, (n + kTarget - 1) / kTarget));
  for (size_t b = 0; b < blocks_.size(); ++b)
    blocks_[b].bytes = static_cast<uint32_t>(std::min(kTarget, n - std::min(n, b * kTarget)));
  // One pass over the newlines: the blocks' counts and the longest line.
  size_t start = 0, longest = 0;
  auto newline = [this, &start, &longest](size_t at) {
    ++blocks_[at / kTarget].newlines;
    longest = std::max(longest, at - start);
    start = at + 1;
  };
  ForEachByte(text.p1, text.n1, '\n', newline);
  ForEachByte(text.p2, text.n2, '\n', [&newline, &text](size_t at) { newline(text.n1 + at); });
  longest_built_ = std::max(longest, n - start);
  Renumber();
}

void LineIndex::Renumber() {
  std::vector<size_t> bytes(blocks_.size()), newlines(blocks_.size());
  total_bytes_ = total_newlines_ = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    bytes[b] = blocks_[b].bytes;
    newlines[b] = blocks_[b].newlines;
    total_bytes_ += bytes[b];
    total_newlines_ += newlines[b];
  }
  bytes_.Build(bytes);
  newlines_.Build(newlines);
}

void LineIndex::Replace(size_t pos, size_t deleted, size_t inserted, const TextSpans& text) {
  if (deleted == 0 && inserted == 0) return;
  pos = std::min(pos, total_bytes_);
  deleted = std::min(deleted, total_bytes_ - pos);
  // The blocks [a, z] that hold [pos, pos + deleted], the position just before the
  // change, so that an insert at a block's border grows the block before it.
  size_t before_a = 0, before_z = 0;
  size_t a = bytes_.Find(pos > 0 ? pos - 1 : 0, &before_a);
  if (a >= blocks_.size()) a = blocks_.size() - 1, before_a = total_bytes_ - blocks_.back().bytes;
  size_t z = bytes_.Find(pos + deleted > 0 ? pos + deleted - 1 : 0, &before_z);
  if (z >= blocks_.size()) z = blocks_.size() - 1;
  z = std::max(z, a);
  size_t old = 0;
  for (size_t b = a; b <= z; ++b) old += blocks_[b].bytes;
  size_t span = old - deleted + inserted;
  // A stretch that would make a small block takes in a neighbour.
  while (span < kMin && (a > 0 || z + 1 < blocks_.size())) {
    if (z + 1 < blocks_.size()) {
      span += blocks_[++z].bytes;
    } else {
      span += blocks_[--a].bytes;
      before_a -= blocks_[a].bytes;
    }
  }
  // One block that stays one block: only the sums change.
  if (a == z && span <= kMax) {
    Block& blk = blocks_[a];
    const size_t newlines = CountIn(text, before_a, before_a + span);
    bytes_.Add(a, static_cast<long long>(span) - blk.bytes);
    newlines_.Add(a, static_cast<long long>(newlines) - blk.newlines);
    total_bytes_ += span - blk.bytes;
    total_newlines_ += newlines - blk.newlines;
    blk.bytes = static_cast<uint32_t>(span);
    blk.newlines = static_cast<uint32_t>(newlines);
    return;
  }
  std::vector<Block> cut;
  Cut(text, before_a, span, cut);
  if (cut.empty()) cut.resize(1);  // the empty text keeps one block
  blocks_.erase(blocks_.begin() + static_cast<long>(a), blocks_.begin() + static_cast<long>(z) + 1);
  blocks_.insert(blocks_.begin() + static_cast<long>(a), cut.begin(), cut.end());
  Renumber();
}

size_t LineIndex::LineOf(size_t pos, const TextSpans& text) const {
  if (pos >= total_bytes_) return total_newlines_;
  size_t before = 0;
  const size_t b = bytes_.Find(pos, &before);
  return newlines_.Before(b) + CountIn(text, before, pos);
}

size_t LineIndex::LineStart(size_t line, const TextSpans& text) const {
  line = std::min(line, total_newlines_);
  if (line == 0) return 0;
  // The block that holds newline line - 1 (from 0), and that newline in it.
  size_t before = 0;
  const size_t b = newlines_.Find(line - 1, &before);
  return NthNewline(text, bytes_.Before(b), line - 1 - before) + 1;
}
