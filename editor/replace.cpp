#include "editor/replace.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/textsearch.h"
#include "editor/bufmem.h"
#include "editor/search.h"

bool FindNoCase(const Fl_Text_Buffer* b, int from, const char* needle, int* start, int* end) {
  if (!needle || !*needle || from < 0 || from > b->length()) return false;
  return FindForwardIn(b, NoCaseSearch(needle), from, start, end);
}

bool ReplaceNext(Fl_Text_Buffer* b, int from, const char* needle, const char* replacement,
                 int* start, int* end) {
  int s = 0, e = 0;
  if (!FindNoCase(b, from, needle, &s, &e)) return false;
  const char* r = replacement ? replacement : "";
  b->replace(s, e, r);
  *start = s;
  *end = s + static_cast<int>(strlen(r));
  return true;
}

int ReplaceAll(Fl_Text_Buffer* b, const char* needle, const char* replacement, int* cursor,
               size_t limit) {
  const std::string r = replacement ? replacement : "";
  std::vector<std::pair<int, int>> matches;
  if (!needle || !*needle) return 0;
  // The length the text will have, counted as the matches are found: the buffer's
  // positions are ints, and the text must stay within them.
  long long length = b->length();
  for (const TextMatch& m : NoCaseSearch(needle).All(SpansOf(b))) {
    matches.push_back({static_cast<int>(m.start), static_cast<int>(m.end)});
    length += static_cast<long long>(r.size()) - static_cast<long long>(m.end - m.start);
    if (length > static_cast<long long>(limit)) return -1;
  }
  if (matches.empty()) return 0;

  const int first = matches.front().first;
  const int last = matches.back().second;
  char* old = b->text_range(first, last);
  std::string text;
  int at = first;
  for (const auto& m : matches) {
    text.append(old + (at - first), old + (m.first - first));
    text += r;
    at = m.second;
  }
  free(old);

  int newCursor = cursor ? *cursor : 0;
  if (cursor) {
    int shift = 0;
    for (const auto& m : matches) {
      if (*cursor < m.second) {
        if (*cursor > m.first)
          newCursor = m.first + shift + static_cast<int>(r.size());
        else
          newCursor = *cursor + shift;
        break;
      }
      shift += static_cast<int>(r.size()) - (m.second - m.first);
      newCursor = *cursor + shift;
    }
  }
  // One replace() is one entry in the buffer's undo list.
  b->replace(first, last, text.c_str(), static_cast<int>(text.size()));
  if (cursor) *cursor = newCursor;
  return static_cast<int>(matches.size());
}
