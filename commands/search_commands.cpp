/*
 * Searches and replaces in the active document with the search text kept in the current workspace.
 * cb_such asks for a text, stores it and hands over to such2_cb, which repeats the stored search;
 * with nothing stored, such2_cb goes to cb_such to ask first.
 */
#include "commands/search_commands.h"

#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/replace_dialog.h"
#include "editor/search.h"
#include "workspace/workspace.h"

void cb_such(Fl_Widget* w, void* v) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  const char* s = dlg_input("Search String:", ws->search().text.c_str());
  // A cancelled dialog gives null and leaves the stored text as it was.
  if (!s) return;
  ws->search().SetText(s);
  such2_cb(w, v);
}

void such2_cb(Fl_Widget* w, void* v) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  const std::string& text = ws->search().text;
  if (text.empty()) {
    cb_such(w, v);
    return;
  }
  MyEdi* e = ws->Active();
  if (!e) return;
  if (!SearchForward(e, text.c_str())) dlg_alert("Text '%s' nicht gefunden!", text.c_str());
  e->UpdateStatus();
}

void cb_Ersetzen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  MyEdi* e = ws->Active();
  AskReplace(e, ws->search());
}
