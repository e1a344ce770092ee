#include "editor/search.h"

#include <cstring>

#include "editor/MyEdi.h"

char suchtext[256];

bool SearchForward(MyEdi* e, const char* text) {
  Fl_Text_Buffer* buf = e->buffer();
  int found = 0;
  if (!buf || !buf->search_forward(e->insert_position(), text, &found, 0)) return false;
  int end = found + static_cast<int>(strlen(text));
  buf->select(found, end);
  e->insert_position(end);
  e->show_insert_position();
  return true;
}
