// Line lengths in blocks, with running sums over the blocks.
#include "core/lineindex.h"

#include <algorithm>

#include "core/bytescan.h"

namespace {

// Lines per block: a new or split block gets kTarget, one past kMax is split, one below
// kMin is merged with a neighbour.
const size_t kTarget = 256;
const size_t kMax = 512;
const size_t kMin = 64;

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
  blocks_[0].len.push_back(0);
  Renumber();
}

void LineIndex::Build(const TextSpans& text) {
  blocks_.clear();
  blocks_.emplace_back();
  size_t start = 0;  // of the current line
  blocks_.back().len.reserve(kTarget);
  auto newline = [this, &start](size_t at) {
    if (blocks_.back().len.size() == kTarget) {
      blocks_.emplace_back();
      blocks_.back().len.reserve(kTarget);
    }
    Block& b = blocks_.back();
    b.len.push_back(static_cast<uint32_t>(at + 1 - start));
    b.bytes += at + 1 - start;
    start = at + 1;
  };
  ForEachByte(text.p1, text.n1, '\n', newline);
  ForEachByte(text.p2, text.n2, '\n', [&newline, &text](size_t at) { newline(text.n1 + at); });
  if (blocks_.back().len.size() == kTarget) blocks_.emplace_back();
  blocks_.back().len.push_back(static_cast<uint32_t>(text.size() - start));
  blocks_.back().bytes += text.size() - start;
  Renumber();
}

void LineIndex::Renumber() {
  std::vector<size_t> bytes(blocks_.size()), lines(blocks_.size());
  total_bytes_ = total_lines_ = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    bytes[b] = blocks_[b].bytes;
    lines[b] = blocks_[b].len.size();
    total_bytes_ += bytes[b];
    total_lines_ += lines[b];
  }
  bytes_.Build(bytes);
  lines_.Build(lines);
}

size_t LineIndex::Size() const { return total_bytes_; }

size_t LineIndex::LongestLine() const {
  size_t longest = 0;
  for (const Block& b : blocks_)
    for (uint32_t l : b.len) longest = std::max<size_t>(longest, l);
  // Every line but the last ends with its newline.
  const size_t last = blocks_.back().len.back();
  return std::max(longest > 0 ? longest - 1 : 0, last);
}

size_t LineIndex::Lines() const { return total_lines_; }

LineIndex::Place LineIndex::Locate(size_t pos) const {
  if (pos >= total_bytes_) {
    const Block& last = blocks_.back();
    return {blocks_.size() - 1, last.len.size() - 1, last.len.back()};
  }
  size_t before = 0;
  const size_t b = bytes_.Find(pos, &before);
  size_t rem = pos - before;
  const std::vector<uint32_t>& len = blocks_[b].len;
  size_t k = 0;
  while (rem >= len[k]) rem -= len[k++];
  return {b, k, rem};
}

size_t LineIndex::LineOf(size_t pos) const {
  if (pos >= total_bytes_) return total_lines_ - 1;
  Place p = Locate(pos);
  return lines_.Before(p.block) + p.line;
}

size_t LineIndex::LineStart(size_t line) const {
  line = std::min(line, total_lines_ - 1);
  size_t before = 0;
  const size_t b = lines_.Find(line, &before);
  size_t start = bytes_.Before(b);
  const std::vector<uint32_t>& len = blocks_[b].len;
  for (size_t k = 0; k < line - before; ++k) start += len[k];
  return start;
}

void LineIndex::Insert(size_t pos, const char* bytes, size_t n) {
  if (n == 0) return;
  const Place p = Locate(std::min(pos, total_bytes_));
  Block& blk = blocks_[p.block];
  // The lengths of the lines that the inserted newlines end.
  std::vector<uint32_t> ended;
  size_t last = 0;
  ForEachByte(bytes, n, '\n', [&ended, &last](size_t at) {
    ended.push_back(static_cast<uint32_t>(at + 1 - last));
    last = at + 1;
  });
  blk.bytes += n;
  total_bytes_ += n;
  if (ended.empty()) {
    blk.len[p.line] += static_cast<uint32_t>(n);
    bytes_.Add(p.block, static_cast<long long>(n));
    return;
  }
  // The line is cut where the text went in: its head ends with the first new line, its
  // tail follows the last.
  const uint32_t tail = static_cast<uint32_t>(n - last + blk.len[p.line] - p.offset);
  ended[0] += static_cast<uint32_t>(p.offset);
  blk.len[p.line] = ended[0];
  ended[0] = tail;
  std::rotate(ended.begin(), ended.begin() + 1, ended.end());
  blk.len.insert(blk.len.begin() + static_cast<long>(p.line) + 1, ended.begin(), ended.end());
  total_lines_ += ended.size();
  if (blk.len.size() > kMax) {
    SplitIfLarge(p.block);
    return;
  }
  bytes_.Add(p.block, static_cast<long long>(n));
  lines_.Add(p.block, static_cast<long long>(ended.size()));
}

void LineIndex::Delete(size_t pos, size_t n) {
  if (pos >= total_bytes_ || n == 0) return;
  n = std::min(n, total_bytes_ - pos);
  const Place a = Locate(pos);
  const Place z = Locate(pos + n);
  Block& first = blocks_[a.block];
  total_bytes_ -= n;
  if (a.block == z.block) {
    // Within one block: the line where the deletion starts takes the rest of the line
    // where it ends.
    first.len[a.line] = static_cast<uint32_t>(a.offset + first.len[z.line] - z.offset);
    first.len.erase(first.len.begin() + static_cast<long>(a.line) + 1,
                    first.len.begin() + static_cast<long>(z.line) + 1);
    first.bytes -= n;
    total_lines_ -= z.line - a.line;
    bytes_.Add(a.block, -static_cast<long long>(n));
    lines_.Add(a.block, -static_cast<long long>(z.line - a.line));
    MergeIfSmall(a.block);
    return;
  }
  Block& last = blocks_[z.block];
  first.len[a.line] = static_cast<uint32_t>(a.offset + last.len[z.line] - z.offset);
  first.len.resize(a.line + 1);
  last.len.erase(last.len.begin(), last.len.begin() + static_cast<long>(z.line) + 1);
  for (Block* blk : {&first, &last}) {
    blk->bytes = 0;
    for (uint32_t l : blk->len) blk->bytes += l;
  }
  size_t drop_to = last.len.empty() ? z.block + 1 : z.block;
  blocks_.erase(blocks_.begin() + static_cast<long>(a.block) + 1, blocks_.begin() + static_cast<long>(drop_to));
  Renumber();
  if (a.block + 1 < blocks_.size()) MergeIfSmall(a.block + 1);
  MergeIfSmall(a.block);
}

void LineIndex::SplitIfLarge(size_t b) {
  if (blocks_[b].len.size() <= kMax) return;
  std::vector<uint32_t> all = std::move(blocks_[b].len);
  std::vector<Block> parts((all.size() + kTarget - 1) / kTarget);
  for (size_t i = 0; i < parts.size(); ++i) {
    auto from = all.begin() + static_cast<long>(i * kTarget);
    auto to = all.begin() + static_cast<long>(std::min(all.size(), (i + 1) * kTarget));
    parts[i].len.assign(from, to);
    for (uint32_t l : parts[i].len) parts[i].bytes += l;
  }
  blocks_.erase(blocks_.begin() + static_cast<long>(b));
  blocks_.insert(blocks_.begin() + static_cast<long>(b), std::make_move_iterator(parts.begin()),
                 std::make_move_iterator(parts.end()));
  Renumber();
}

void LineIndex::MergeIfSmall(size_t b) {
  if (blocks_.size() < 2 || blocks_[b].len.size() >= kMin) return;
  size_t into = b + 1 < blocks_.size() ? b : b - 1;  // merge block into+1 into block into
  Block& keep = blocks_[into];
  Block& gone = blocks_[into + 1];
  keep.len.insert(keep.len.end(), gone.len.begin(), gone.len.end());
  keep.bytes += gone.bytes;
  blocks_.erase(blocks_.begin() + static_cast<long>(into) + 1);
  if (keep.len.size() > kMax) SplitIfLarge(into);
  else Renumber();
}
