#include "core/menulabel.h"

std::string MenuItemLiteral(const std::string& text) {
  const bool raw = !text.empty() && text[0] == '/';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&' || c == '@') {
      out += c;
    } else if (!raw && (c == '/' || c == '\\' || (c == '_' && i == 0))) {
      out += '\\';
    }
    out += c;
  }
  return out;
}
