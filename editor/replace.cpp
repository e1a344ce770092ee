#include "editor/replace.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_utf8.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

bool FindNoCase(const Fl_Text_Buffer* b, int from, const char* needle, int* start, int* end) {
  if (!needle || !*needle || from < 0 || from > b->length()) return false;
  int found = 0;
  if (!b->search_forward(from, needle, &found, 0)) return false;
  // The search compares one text character with one needle character, and a folded
  // pair may differ in length, so the end is found by walking the needle's characters.
  int e = found;
  const char* p = needle;
  const char* stop = needle + strlen(needle);
  while (p < stop) {
    int len = 1;
    fl_utf8decode(p, stop, &len);
    p += len > 0 ? len : 1;
    e = b->next_char(e);
  }
  *start = found;
  *end = e;
  return true;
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
  // The length the text will have, counted as the matches are found: the buffer's
  // positions are ints, and the text must stay within them.
  long long length = b->length();
  int s = 0, e = 0;
  for (int from = 0; FindNoCase(b, from, needle, &s, &e); from = e) {
    matches.push_back({s, e});
    length += static_cast<long long>(r.size()) - (e - s);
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
