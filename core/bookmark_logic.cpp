#include "core/bookmark_logic.h"

#include <algorithm>

int LZShiftPos(int iPos, int pos, int nInserted, int nDeleted) {
  if (nDeleted && iPos > pos) iPos = std::max(pos, iPos - nDeleted);
  if (nInserted && iPos > pos) iPos += nInserted;
  return std::max(iPos, 0);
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
