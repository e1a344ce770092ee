/*
 * Keeps bookmark positions right while the text changes and finds the targets of jumps between
 * them. MarkMover tries to hold a mark on its line within a replaced stretch and falls back to the
 * plain arithmetic of LZShiftPos. The jump functions share LowHigh, whose bounds tell them when to
 * wrap around.
 */
#include "core/bookmark_logic.h"

#include <algorithm>
#include <cstring>

int LZShiftPos(int iPos, int pos, int nInserted, int nDeleted) {
  // The deletion goes first: with `pos` 10 and 5 bytes deleted, a mark at 12 lands on 10 and is
  // then no longer moved by the insertion.
  if (nDeleted && iPos > pos) iPos = std::max(pos, iPos - nDeleted);
  if (nInserted && iPos > pos) iPos += nInserted;
  return std::max(iPos, 0);
}

// `deleted` is kept as a bare pointer and read only at the first mark inside the stretch, so its
// bytes must stay valid until then.
MarkMover::MarkMover(int pos, int nInserted, int nDeleted, const char* deleted,
                     std::function<std::string()> inserted)
    : pos_(pos), inserted_n_(nInserted), deleted_n_(nDeleted), deleted_(deleted), inserted_(std::move(inserted)) {}

namespace {

std::vector<int> LineStarts(const char* text, int n) {
  std::vector<int> starts{0};
  for (const char* p = text; (p = static_cast<const char*>(memchr(p, '\n', text + n - p))) != nullptr; ++p)
    starts.push_back(static_cast<int>(p - text) + 1);
  return starts;
}

}  // namespace

bool MarkMover::SameLines() {
  if (same_ < 0) {
    // Set before the counting, so that a failed comparison is remembered too and `inserted_` is
    // not called again.
    same_ = 0;
    old_starts_ = LineStarts(deleted_, deleted_n_);
    const std::string now = inserted_ ? inserted_() : std::string();
    if (static_cast<int>(now.size()) == inserted_n_) {
      new_starts_ = LineStarts(now.data(), inserted_n_);
      same_ = new_starts_.size() == old_starts_.size();
    }
  }
  return same_ == 1;
}

int MarkMover::Move(int iPos) {
  if (!deleted_ || deleted_n_ <= 0 || inserted_n_ <= 0 || iPos <= pos_ || iPos > pos_ + deleted_n_ ||
      !SameLines())
    return LZShiftPos(iPos, pos_, inserted_n_, deleted_n_);
  // Right behind the stretch stays right behind it.
  if (iPos == pos_ + deleted_n_) return pos_ + inserted_n_;
  const int off = iPos - pos_;
  // The first start beyond `off` belongs to the next line, so one less is the mark's own. The
  // starts begin with 0, so the index cannot fall below 0.
  const size_t line = static_cast<size_t>(std::upper_bound(old_starts_.begin(), old_starts_.end(), off) -
                                          old_starts_.begin()) - 1;
  const int column = off - old_starts_[line];
  const int old_end = line + 1 < old_starts_.size() ? old_starts_[line + 1] - 1 : deleted_n_;
  const int start = new_starts_[line];
  const int end = line + 1 < new_starts_.size() ? new_starts_[line + 1] - 1 : inserted_n_;
  // A mark at a line's end stays at its end; one on a character stays on a character of
  // the new line (its last one where the line got shorter).
  if (off >= old_end) return pos_ + end;
  // Column 7 in a new line of 4 characters becomes column 3; in an empty line it becomes 0.
  return pos_ + start + std::min(column, std::max(0, end - start - 1));
}

static void LowHigh(const std::vector<int>& positions, int& lo, int& hi) {
  lo = LZ_NONE;
  hi = 0;
  for (int p : positions) {
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
}

int LZPrevTarget(const std::vector<int>& positions, int c) {
  int lo, hi;
  LowHigh(positions, lo, hi);
  // At or before the lowest mark the cursor is put just past the highest one, so that the search
  // below finds that one.
  if (c <= lo) c = hi + 1;
  int target = 0;
  for (int p : positions)
    if (p < c && p > target) target = p;
  return target;
}

int LZNextTarget(const std::vector<int>& positions, int c) {
  int lo, hi;
  LowHigh(positions, lo, hi);
  if (c >= hi) c = lo - 1;
  int target = LZ_NONE;
  for (int p : positions)
    if (p > c && p < target) target = p;
  return target;
}
