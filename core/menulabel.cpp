/*
 * Prepares strings for display, by escaping menu text and by shortening long text.
 */
#include "core/menulabel.h"

std::string MenuItemLiteral(const std::string& text) {
  const bool raw = !text.empty() && text[0] == '/';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&' || c == '@') {
      // The mark goes out here and again below, so "A&B" becomes "A&&B".
      out += c;
    } else if (!raw && (c == '/' || c == '\\' || (c == '_' && i == 0))) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string CutForDisplay(const std::string& text, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A character starts at every byte that is not a continuation byte (10xxxxxx).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // With max 3, "abc" stays whole; the fourth character of "abcd" triggers the cut.
    if (chars++ == max) return text.substr(0, i) + "\xE2\x80\xA6";
  }
  return text;
}
