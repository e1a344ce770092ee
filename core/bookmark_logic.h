// Bookmark arithmetic, free of widgets.
#pragma once
#include <vector>

// Stands for "no higher bookmark" in the jumps.
constexpr int LZ_NONE = 268435455;  // 0x0FFFFFFF

// New position of a bookmark at `iPos` after `nDeleted` bytes were removed and then
// `nInserted` bytes inserted at `pos`. A bookmark at `pos` stays; one inside the deleted
// stretch lands at `pos`; it never goes below 0.
int LZShiftPos(int iPos, int pos, int nInserted, int nDeleted);

// Target of a jump backwards (forwards) from cursor position `c`, with wrap-around.
// No bookmarks: 0 backwards, LZ_NONE forwards.
int LZPrevTarget(const std::vector<int>& positions, int c);
int LZNextTarget(const std::vector<int>& positions, int c);
