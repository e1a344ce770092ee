#include "editor/search.h"

#include <cstring>

#include "core/textsearch.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"

void SearchTexts::SetText(const char* s) {
  const size_t len = strlen(s);
  // With 1024 bytes and a two-byte character at the end, n goes from 1023 to 1022.
  size_t n = len < kMaxSearch ? len : kMaxSearch;
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (n > 0 && n < len && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  text.assign(s, n);
}

bool FindForwardIn(const Fl_Text_Buffer* b, const NoCaseSearch& s, int from, int* start, int* end) {
  if (from < 0) from = 0;
  if (from > b->length()) return false;
  TextMatch m;
  if (!s.Forward(SpansOf(b), static_cast<size_t>(from), &m)) return false;
  *start = static_cast<int>(m.start);
  *end = static_cast<int>(m.end);
  return true;
}

bool FindBackwardIn(const Fl_Text_Buffer* b, const NoCaseSearch& s, int before, int* start, int* end) {
  if (before > b->length()) before = b->length();
  if (before <= 0) return false;
  TextMatch m;
  if (!s.Backward(SpansOf(b), static_cast<size_t>(before - 1), &m)) return false;
  *start = static_cast<int>(m.start);
  *end = static_cast<int>(m.end);
  return true;
}

namespace {

void Show(MyEdi* e, int start, int end) {
  e->buffer()->select(start, end);
  e->insert_position(end);
  e->ShowCursor();
}

}  // namespace

SearchResult SearchForward(MyEdi* e, const char* text, bool wrap) {
  Fl_Text_Buffer* buf = e->buffer();
  if (!buf) return SEARCH_NOT_FOUND;
  const NoCaseSearch s(text);
  int start = 0, end = 0;
  SearchResult r = SEARCH_FOUND;
  if (!FindForwardIn(buf, s, e->insert_position(), &start, &end)) {
    if (!wrap || !FindForwardIn(buf, s, 0, &start, &end)) return SEARCH_NOT_FOUND;
    r = SEARCH_WRAPPED;
  }
  Show(e, start, end);
  return r;
}

SearchResult SearchBackward(MyEdi* e, const char* text, bool wrap) {
  Fl_Text_Buffer* buf = e->buffer();
  if (!buf) return SEARCH_NOT_FOUND;
  const NoCaseSearch s(text);
  int before = e->insert_position();
  // The match the cursor stands after (as a search leaves it) is the current one.
  int ss = 0, se = 0;
  if (buf->selection_position(&ss, &se) && before == se) before = ss;
  int start = 0, end = 0;
  SearchResult r = SEARCH_FOUND;
  if (!FindBackwardIn(buf, s, before, &start, &end)) {
    if (!wrap || !FindBackwardIn(buf, s, buf->length(), &start, &end)) return SEARCH_NOT_FOUND;
    r = SEARCH_WRAPPED;
  }
  Show(e, start, end);
  return r;
}
