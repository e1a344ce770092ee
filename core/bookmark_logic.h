// Bookmark arithmetic, free of widgets.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Stands for "no higher bookmark" in the jumps.
constexpr int LZ_NONE = 268435455;  // 0x0FFFFFFF

// New position of a bookmark at `iPos` after `nDeleted` bytes were removed and then
// `nInserted` bytes inserted at `pos`. A bookmark at `pos` stays; one inside the deleted
// stretch lands at `pos`; it never goes below 0.
int LZShiftPos(int iPos, int pos, int nInserted, int nDeleted);

// Moves marks (bookmarks, breakpoints, message places) through one change of the text:
// the `nDeleted` bytes `deleted` at `pos` were replaced by `nInserted` bytes, which
// `inserted` returns when asked. Where the new stretch has as many lines as the old one
// (a replace-all, its undo and redo), a mark inside it, or right behind it, keeps its
// line: it goes to the same line of the new stretch, on the character at its column
// (the line's last one where the new line is shorter), at the line's end when it was at
// its end; a mark right behind the stretch stays right behind it. Every other mark moves as LZShiftPos says. The stretches' lines are
// counted once, and only when a mark lies in one.
class MarkMover {
 public:
  MarkMover(int pos, int nInserted, int nDeleted, const char* deleted,
            std::function<std::string()> inserted);
  int Move(int iPos);

 private:
  bool SameLines();

  int pos_, inserted_n_, deleted_n_;
  const char* deleted_;
  std::function<std::string()> inserted_;
  int same_ = -1;  // -1: not yet counted
  std::vector<int> old_starts_, new_starts_;
};

// Target of a jump backwards (forwards) from cursor position `c`, with wrap-around.
// No bookmarks: 0 backwards, LZ_NONE forwards.
int LZPrevTarget(const std::vector<int>& positions, int c);
int LZNextTarget(const std::vector<int>& positions, int c);
