// "&Suchen..." and its repetition on the active document.
#include <cstring>

#include "commands/commands.h"
#include "commands/documents.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/search.h"

void cb_such(Fl_Widget* w, void* v) {
  const char* s = dlg_input("Search String:", suchtext);
  if (!s) return;
  SetSearchText(s);
  such2_cb(w, v);
}

void such2_cb(Fl_Widget* w, void* v) {
  if (!suchtext[0]) {
    cb_such(w, v);
    return;
  }
  MyEdi* e = ae;
  if (!e) return;
  if (!SearchForward(e, suchtext)) dlg_alert("Text '%s' nicht gefunden!", suchtext);
  e->UpdateStatus();
}
