/*
 * Menu callbacks for the bookmarks of the active document. Each one looks up the editor anew and
 * hands its cursor position and bookmark positions to the LZ functions; the jumps then go through
 * JumpTo, the list through ChooseBookmark.
 */
#include "commands/bookmark_commands.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/bookmark_list.h"
#include "core/bookmark_logic.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/dialogs.h"
#include "editor/gotoline.h"
#include "editor/list_chooser.h"
#include "workspace/workspace.h"

namespace {

// Null without a workspace or an active document, so callers must test it.
MyEdi* CurrentEditor() {
  Workspace* ws = Workspace::Current();
  return ws ? ws->Active() : nullptr;
}

void JumpTo(MyEdi* e, int target) {
  // The toolkit's cursor must stay inside the text.
  if (e->buffer() && target > e->buffer()->length()) target = e->buffer()->length();
  // The cursor moves first, because scrolling into view works from the insert position.
  e->insert_position(target);
  e->show_insert_position();
  e->UpdateStatus();
}

}  // namespace

void cb_LZToggle(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) LZToggle(e, e->insert_position());
}

void cb_Zur(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) JumpTo(e, LZPrevTarget(LZPositions(e), e->insert_position()));
}

void cb_Vorw(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) JumpTo(e, LZNextTarget(LZPositions(e), e->insert_position()));
}

void cb_LZAll(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) LZClear(e);
}

void cb_LZListe(Fl_Widget*, void*) { ChooseBookmark(CurrentEditor()); }

void ChooseBookmark(MyEdi* e) {
  // cb_LZListe passes its editor on untested, so null has to end here.
  if (!e || !e->buffer()) return;
  char* t = e->buffer()->text();
  const std::string text(t ? t : "");
  // text() returns an allocated copy that the caller must free.
  free(t);
  std::vector<BookmarkEntry> entries = BookmarkEntries(LZPositions(e), text);
  if (entries.empty()) {
    dlg_message("Keine Lesezeichen gesetzt.");
    return;
  }
  ListChooser chooser("Lesezeichen", BookmarkRows(entries));
  int chosen = chooser.Run();
  // The row number serves as index into `entries`, so rows and entries must keep the same order; a
  // negative result leaves the cursor alone.
  if (chosen >= 0) GoToPosition(e, entries[chosen].pos);
}
