// Case-insensitive search in a document, from its cursor towards the end of the text.
#pragma once
#include <string>

class MyEdi;

// The last search text, shared by all documents, and the last replacement text.
struct SearchTexts {
  // Longest search text in bytes; a longer one is cut at the last whole character.
  static constexpr size_t kMaxSearch = 1023;
  std::string text;
  std::string replacement;
  // Keeps `s` as the last search text.
  void SetText(const char* s);
};

// Finds `text` from the cursor of `e` on, ignoring case; selects it, puts the cursor
// after it and shows it. False when there is none after the cursor.
bool SearchForward(MyEdi* e, const char* text);
