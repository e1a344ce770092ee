#include "editor/replace.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <algorithm>

#include "core/textsearch.h"
#include "services/longwork.h"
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

namespace {

// Appends the bytes [a, b) of the two-piece text `t`.
void AppendRange(const TextSpans& t, size_t a, size_t b, std::string& out) {
  if (a < t.n1) out.append(t.p1 + a, std::min(b, t.n1) - a);
  if (b > t.n1) {
    const size_t from = std::max(a, t.n1) - t.n1;
    out.append(t.p2 + from, b - t.n1 - from);
  }
}

// Matches between two questions whether to go on.
const size_t kMatchesPerStep = 4096;

}  // namespace

int ReplaceAll(Fl_Text_Buffer* b, const char* needle, const char* replacement, int* cursor,
               size_t limit, LongWork* work) {
  const std::string r = replacement ? replacement : "";
  std::vector<std::pair<int, int>> matches;
  if (!needle || !*needle) return 0;
  const TextSpans t = SpansOf(b);
  const NoCaseSearch search(needle);
  // Finding counts for the first half of the progress, making the new text for the second.
  const uint64_t total = 2 * static_cast<uint64_t>(t.size());
  // The length the text will have, counted as the matches are found: the buffer's
  // positions are ints, and the text must stay within them.
  long long length = b->length();
  TextMatch m;
  for (size_t from = 0; search.Forward(t, from, &m); from = m.end) {
    matches.push_back({static_cast<int>(m.start), static_cast<int>(m.end)});
    length += static_cast<long long>(r.size()) - static_cast<long long>(m.end - m.start);
    if (length > static_cast<long long>(limit)) return -1;
    if (work && matches.size() % kMatchesPerStep == 0 && !work->Step(m.end, total)) return -2;
  }
  if (matches.empty()) return 0;

  const int first = matches.front().first;
  const int last = matches.back().second;
  std::string text;
  text.reserve(static_cast<size_t>(length - (b->length() - (last - first))));
  int at = first;
  for (size_t i = 0; i < matches.size(); ++i) {
    AppendRange(t, static_cast<size_t>(at), static_cast<size_t>(matches[i].first), text);
    text += r;
    at = matches[i].second;
    if (work && i % kMatchesPerStep == kMatchesPerStep - 1 && !work->Step(t.size() + static_cast<uint64_t>(at), total))
      return -2;
  }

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
