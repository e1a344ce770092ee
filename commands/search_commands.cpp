/*
 * Runs searches from the menu, all sharing the search text held by the workspace. First search,
 * repeat and backward search meet in SearchOn, which asks for a text if there is none yet;
 * replacing and searching in files use the same shared state.
 */
#include "commands/search_commands.h"

#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/replace_dialog.h"
#include "editor/search.h"
#include "workspace/workspace.h"

namespace {

// Asks for the search text; false when cancelled.
bool AskText(Workspace* ws, const char* label) {
  const char* s = dlg_input_selected(label, ws->search().text.c_str());
  if (!s) return false;
  ws->search().SetText(s);
  return true;
}

// Searches the active document for the last search text in one direction.
void SearchOn(bool backward) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  const std::string& text = ws->search().text;
  // After an answer SearchOn starts over and reads the text anew, so an empty answer brings the
  // dialog back.
  if (text.empty()) {
    // The dialog again, until a text is entered or it is cancelled.
    if (AskText(ws, "Search String:")) SearchOn(backward);
    return;
  }
  MyEdi* e = ws->Active();
  if (!e) return;
  const bool wrap = ws->session().WrapSearch();
  const SearchResult r = backward ? SearchBackward(e, text.c_str(), wrap) : SearchForward(e, text.c_str(), wrap);
  // The note is set after every search; an empty one is passed unless the search wrapped.
  ws->Note(r != SEARCH_WRAPPED ? "" : backward ? "Suche am Ende fortgesetzt" : "Suche am Anfang fortgesetzt");
  if (r == SEARCH_NOT_FOUND) dlg_alert("Text '%s' nicht gefunden!", text.c_str());
  e->UpdateStatus();
}

}  // namespace

void cb_such(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (ws && AskText(ws, "Search String:")) SearchOn(false);
}

void such2_cb(Fl_Widget*, void*) { SearchOn(false); }

void cb_suchZurueck(Fl_Widget*, void*) { SearchOn(true); }

void cb_Ersetzen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  MyEdi* e = ws->Active();
  AskReplace(e, ws->search(), &ws->work());
}

void cb_InDateienSuchen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  // A running job is refused before the question, so no text is typed in vain.
  if (!ws || ws->job().RefuseWhileRunning()) return;
  for (;;) {
    if (!AskText(ws, "In Dateien suchen nach:")) return;
    // An empty text asks again; only cancelling leaves without a search.
    if (!ws->search().text.empty()) break;
  }
  ws->find().Start(ws->search().text);
}
