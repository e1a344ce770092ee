#include "editor/bookmarks.h"

#include "editor/MyEdi.h"
#include "core/bookmark_logic.h"

// The letter slot of position `p` in `e`'s style buffer, or null where it has none.
// Letters are written in place: no gap move, no notification, and the display is told
// by whoever asks for the redraw.
static char* Slot(MyEdi* e, int p) {
  Fl_Text_Buffer* sb = e->GetStilbuf();
  if (!sb || p < 0 || p >= sb->length()) return nullptr;
  return sb->address(p);
}

void LZShift(MyEdi* e, MarkMover& mover) {
  for (MyEdi::sLZ& lz : e->vLZArr) lz.iPos = mover.Move(lz.iPos);
}

void LZMarkAll(MyEdi* e) {
  // Two passes: several bookmarks can share a position after a deletion, and each must
  // keep the letter, not the mark the first one put there.
  for (MyEdi::sLZ& lz : e->vLZArr) {
    const char* s = Slot(e, lz.iPos);
    if (s && *s != 'B') lz.cStyle = *s;
  }
  for (const MyEdi::sLZ& lz : e->vLZArr)
    if (char* s = Slot(e, lz.iPos)) *s = 'B';
}

void LZUnmarkAll(MyEdi* e) {
  for (const MyEdi::sLZ& lz : e->vLZArr)
    if (char* s = Slot(e, lz.iPos)) *s = lz.cStyle ? lz.cStyle : 'A';
}

std::vector<int> LZPositions(const MyEdi* e) {
  std::vector<int> v;
  v.reserve(e->vLZArr.size());
  for (const MyEdi::sLZ& lz : e->vLZArr) v.push_back(lz.iPos);
  return v;
}

void LZToggle(MyEdi* e, int p) {
  char* s = Slot(e, p);
  bool removed = false;
  for (size_t i = e->vLZArr.size(); i-- > 0;) {
    if (e->vLZArr[i].iPos != p) continue;
    // Every bookmark at p goes (a deletion can have pushed several together), so the
    // character is unmarked afterwards and shows its letter again.
    if (s) *s = e->vLZArr[i].cStyle ? e->vLZArr[i].cStyle : 'A';
    e->vLZArr.erase(e->vLZArr.begin() + static_cast<long>(i));
    removed = true;
  }
  if (!removed) {
    e->vLZArr.push_back({p, s ? *s : '\0'});
    if (s) *s = 'B';
  }
  e->redraw();
}

void LZClear(MyEdi* e) {
  LZUnmarkAll(e);
  e->vLZArr.clear();
  e->redraw();
}
