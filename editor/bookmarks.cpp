#include "editor/bookmarks.h"

#include "app/app.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "editor/bookmark_logic.h"

// Writes style byte `s` at `p`, only where the style buffer has a byte.
static void PutStyle(int p, char s) {
  if (!stlbuf || p < 0 || p >= stlbuf->length()) return;
  stlbuf->replace(p, p + 1, &s, 1);
}

void LZShift(MyEdi* e, int pos, int nInserted, int nDeleted) {
  for (MyEdi::sLZ& lz : e->vLZArr) lz.iPos = LZShiftPos(lz.iPos, pos, nInserted, nDeleted);
}

void LZMarkAll(MyEdi* e) {
  for (const MyEdi::sLZ& lz : e->vLZArr) PutStyle(lz.iPos, 'B');
}

static std::vector<int> Positions(const MyEdi* e) {
  std::vector<int> v;
  v.reserve(e->vLZArr.size());
  for (const MyEdi::sLZ& lz : e->vLZArr) v.push_back(lz.iPos);
  return v;
}

void cb_LZToggle(Fl_Widget*, void*) {
  if (!ae) return;
  int p = ae->insert_position();
  for (size_t i = 0; i < ae->vLZArr.size(); ++i) {
    if (ae->vLZArr[i].iPos == p) {
      char s = ae->vLZArr[i].cStyle;
      ae->vLZArr.erase(ae->vLZArr.begin() + static_cast<long>(i));
      // A bookmark set where no style byte was restores plain text.
      PutStyle(p, s ? s : 'A');
      tbs->redraw();
      return;
    }
  }
  char s = (stlbuf && p < stlbuf->length()) ? stlbuf->byte_at(p) : 0;
  ae->vLZArr.push_back({p, s});
  PutStyle(p, 'B');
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
  for (const MyEdi::sLZ& lz : ae->vLZArr) PutStyle(lz.iPos, lz.cStyle ? lz.cStyle : 'A');
  ae->vLZArr.clear();
  tbs->redraw();
}
