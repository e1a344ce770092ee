/*
 * Keeps the last search text within its size limit and moves the editor's selection and cursor to
 * the next match.
 */
#include "editor/search.h"

#include <cstring>

#include "editor/MyEdi.h"

void SearchTexts::SetText(const char* s) {
  const size_t len = strlen(s);
  // With 1024 bytes and a two-byte character at the end, n goes from 1023 to 1022.
  size_t n = len < kMaxSearch ? len : kMaxSearch;
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (n > 0 && n < len && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  text.assign(s, n);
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
