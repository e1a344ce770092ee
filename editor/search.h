// Case-insensitive search in a document, forwards or backwards from its cursor, through
// the buffer's own memory on both sides of its gap.
#pragma once
#include <string>

class Fl_Text_Buffer;
class MyEdi;
class NoCaseSearch;

// The last search text, shared by all documents, and the last replacement text.
struct SearchTexts {
  // Longest search text in bytes; a longer one is cut at the last whole character.
  static constexpr size_t kMaxSearch = 1023;
  std::string text;
  std::string replacement;
  // Keeps `s` as the last search text.
  void SetText(const char* s);
};

// The first match of `s` that starts at or after `from` in `b`: [*start, *end).
bool FindForwardIn(const Fl_Text_Buffer* b, const NoCaseSearch& s, int from, int* start, int* end);
// The last match of `s` that starts before `before` in `b`.
bool FindBackwardIn(const Fl_Text_Buffer* b, const NoCaseSearch& s, int before, int* start, int* end);

enum SearchResult {
  SEARCH_NOT_FOUND,
  SEARCH_FOUND,
  SEARCH_WRAPPED,  // found only after going on from the other end of the text
};

// Finds `text` from the cursor of `e` on, ignoring case; selects it, puts the cursor
// after it and shows it. With `wrap`, a text with no match after the cursor is searched
// from its start. Nothing changes when there is none.
SearchResult SearchForward(MyEdi* e, const char* text, bool wrap = false);
// The match before the cursor (before the selected match the cursor stands at the end
// of), selected as SearchForward selects it; with `wrap` from the end of the text when
// there is none before.
SearchResult SearchBackward(MyEdi* e, const char* text, bool wrap = false);
