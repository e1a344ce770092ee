#include "editor/search.h"

#include <cstring>

#include "editor/MyEdi.h"

char suchtext[1024];

void SetSearchText(const char* s) {
  const size_t len = strlen(s);
  size_t n = len < sizeof suchtext - 1 ? len : sizeof suchtext - 1;
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (n > 0 && n < len && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  memcpy(suchtext, s, n);
  suchtext[n] = 0;
}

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
