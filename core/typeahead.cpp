/*
 * Finds the typed text in each list item with a substring search that folds ASCII case, sorts the
 * indexes into a prefix group and an inner group, and joins the two.
 */
#include "core/typeahead.h"

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of `needle` in `hay` ignoring ASCII case, or npos.
size_t FindFolded(const std::string& hay, const std::string& needle) {
  if (needle.size() > hay.size()) return std::string::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Lower(hay[i + k]) == Lower(needle[k])) ++k;
    // An empty needle matches here at 0, even in an empty item, so FilterList puts every item in
    // the front group.
    if (k == needle.size()) return i;
  }
  return std::string::npos;
}
}  // namespace

std::vector<int> FilterList(const std::vector<std::string>& items, const std::string& typed) {
  std::vector<int> front, inside;
  for (size_t i = 0; i < items.size(); ++i) {
    size_t at = FindFolded(items[i], typed);
    if (at == 0)
      front.push_back(static_cast<int>(i));
    else if (at != std::string::npos)
      inside.push_back(static_cast<int>(i));
  }
  front.insert(front.end(), inside.begin(), inside.end());
  return front;
}
