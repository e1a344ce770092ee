#include "editor/bookmarks.h"

#include "app/app.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "editor/bookmark_logic.h"

// The letter slot of position `p` in `e`'s style buffer, or null where it has none.
// Letters are written in place: no gap move, no notification, and the display is told
// by whoever asks for the redraw.
static char* Slot(MyEdi* e, int p) {
  Fl_Text_Buffer* sb = e->GetStilbuf();
  if (!sb || p < 0 || p >= sb->length()) return nullptr;
  return sb->address(p);
}

void LZShift(MyEdi* e, int pos, int nInserted, int nDeleted) {
  for (MyEdi::sLZ& lz : e->vLZArr) lz.iPos = LZShiftPos(lz.iPos, pos, nInserted, nDeleted);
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

static std::vector<int> Positions(const MyEdi* e) {
  std::vector<int> v;
  v.reserve(e->vLZArr.size());
  for (const MyEdi::sLZ& lz : e->vLZArr) v.push_back(lz.iPos);
  return v;
}

void cb_LZToggle(Fl_Widget*, void*) {
  if (!ae) return;
  const int p = ae->insert_position();
  char* s = Slot(ae, p);
  bool removed = false;
  for (size_t i = ae->vLZArr.size(); i-- > 0;) {
    if (ae->vLZArr[i].iPos != p) continue;
    // Every bookmark at p goes (a deletion can have pushed several together), so the
    // character is unmarked afterwards and shows its letter again.
    if (s) *s = ae->vLZArr[i].cStyle ? ae->vLZArr[i].cStyle : 'A';
    ae->vLZArr.erase(ae->vLZArr.begin() + static_cast<long>(i));
    removed = true;
  }
  if (!removed) {
    ae->vLZArr.push_back({p, s ? *s : '\0'});
    if (s) *s = 'B';
  }
  tbs->redraw();
}

static void JumpTo(int target) {
  ae->insert_position(target);
  ae->show_insert_position();
  ae->UpdateStatus();
}

void cb_Zur(Fl_Widget*, void*) {
  if (!ae) return;
  JumpTo(LZPrevTarget(Positions(ae), ae->insert_position()));
}

void cb_Vorw(Fl_Widget*, void*) {
  if (!ae) return;
  int target = LZNextTarget(Positions(ae), ae->insert_position());
  // The toolkit's cursor must stay inside the text.
  if (ae->buffer() && target > ae->buffer()->length()) target = ae->buffer()->length();
  JumpTo(target);
}

void cb_LZAll(Fl_Widget*, void*) {
  if (!ae) return;
  LZUnmarkAll(ae);
  ae->vLZArr.clear();
  tbs->redraw();
}
