// Case-insensitive search from the cursor towards the end of the text.
#include "editor/search.h"

#include <cstring>

#include "app/app.h"
#include "app/dialogs.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"

char suchtext[256];

void cb_such(Fl_Widget* w, void* v) {
  const char* s = dlg_input("Search String:", suchtext);
  if (!s) return;
  strncpy(suchtext, s, sizeof suchtext - 1);
  suchtext[sizeof suchtext - 1] = 0;
  such2_cb(w, v);
}

void such2_cb(Fl_Widget* w, void* v) {
  if (!suchtext[0]) {
    cb_such(w, v);
    return;
  }
  MyEdi* e = static_cast<MyEdi*>(tbs->value());
  if (!e) return;
  Fl_Text_Buffer* buf = e->buffer();
  int found = 0;
  if (buf->search_forward(e->insert_position(), suchtext, &found, 0)) {
    int end = found + static_cast<int>(strlen(suchtext));
    buf->select(found, end);
    e->insert_position(end);
    e->show_insert_position();
  } else {
    dlg_alert("Text '%s' nicht gefunden!", suchtext);
  }
  e->UpdateStatus();
}
