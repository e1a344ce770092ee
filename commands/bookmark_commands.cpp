// Bookmark commands on the active document.
#include "commands/commands.h"
#include "commands/documents.h"
#include "core/bookmark_logic.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"

namespace {

void JumpTo(MyEdi* e, int target) {
  // The toolkit's cursor must stay inside the text.
  if (e->buffer() && target > e->buffer()->length()) target = e->buffer()->length();
  e->insert_position(target);
  e->show_insert_position();
  e->UpdateStatus();
}

}  // namespace

void cb_LZToggle(Fl_Widget*, void*) {
  if (MyEdi* e = ae) LZToggle(e, e->insert_position());
}

void cb_Zur(Fl_Widget*, void*) {
  if (MyEdi* e = ae) JumpTo(e, LZPrevTarget(LZPositions(e), e->insert_position()));
}

void cb_Vorw(Fl_Widget*, void*) {
  if (MyEdi* e = ae) JumpTo(e, LZNextTarget(LZPositions(e), e->insert_position()));
}

void cb_LZAll(Fl_Widget*, void*) {
  if (MyEdi* e = ae) LZClear(e);
}
