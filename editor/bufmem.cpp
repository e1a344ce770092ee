/*
 * Copies, overwrites and searches text straight in the buffer's memory, without moving the gap
 * that can split it in two. PieceLength tells how far the bytes run on unbroken from a position;
 * the other functions divide their range with it, so that no memcpy or memchr crosses the gap.
 */
#include "editor/bufmem.h"

#include <cstring>

TextSpans SpansOf(const Fl_Text_Buffer* buf) {
  const int len = buf->length();
  if (len <= 0) return TextSpans();
  const int n1 = PieceLength(buf, 0, len);
  return TextSpans(buf->address(0), static_cast<size_t>(n1), buf->address(n1), static_cast<size_t>(len - n1));
}

int PieceLength(const Fl_Text_Buffer* buf, int a, int b) {
  const char* p = buf->address(a);
  if (buf->address(b - 1) - p == b - 1 - a) return b - a;
  // Needs a < b. With the gap before position 4, a = 0 and b = 10, hi drops from 9 to 4, lo climbs
  // to 2, then 3, and the result is 4.
  int lo = a, hi = b - 1;  // lo lies in the piece, hi does not
  while (hi - lo > 1) {
    int m = lo + (hi - lo) / 2;
    if (buf->address(m) - p == m - a) lo = m;
    else hi = m;
  }
  return lo + 1 - a;
}

void ReadRange(const Fl_Text_Buffer* buf, int a, int b, std::string& out) {
  out.resize(static_cast<size_t>(b - a));
  for (int i = a; i < b;) {
    int n = PieceLength(buf, i, b);
    memcpy(&out[static_cast<size_t>(i - a)], buf->address(i), static_cast<size_t>(n));
    i += n;
  }
}

void WriteRange(Fl_Text_Buffer* buf, int a, const char* in, int n) {
  for (int i = 0; i < n;) {
    int k = PieceLength(buf, a + i, a + n);
    // Runs no modify callback and records no undo; the n bytes must already exist in the buffer.
    memcpy(buf->address(a + i), in + i, static_cast<size_t>(k));
    i += k;
  }
}

int CountNewlines(const Fl_Text_Buffer* buf, int a, int b) {
  int count = 0;
  while (a < b) {
    const int n = PieceLength(buf, a, b);
    const char* p = buf->address(a);
    const char* end = p + n;
    while ((p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p))))) {
      ++count;
      ++p;
    }
    a += n;
  }
  return count;
}

int FindNewline(const Fl_Text_Buffer* buf, int pos) {
  const int len = buf->length();
  while (pos < len) {
    const int n = PieceLength(buf, pos, len);
    const char* p = buf->address(pos);
    const void* hit = memchr(p, '\n', static_cast<size_t>(n));
    if (hit) return pos + static_cast<int>(static_cast<const char*>(hit) - p);
    pos += n;
  }
  return len;
}

bool HasLineLongerThan(const Fl_Text_Buffer* buf, int from, int to, int limit) {
  const int len = buf->length();
  if (from < 0) from = 0;
  if (to > len) to = len;
  int start = buf->line_start(from);  // start of the line being measured
  // Walk the memory piece by piece (at most two: before and after the gap), finding the
  // newlines with memchr.
  for (int pos = start; pos < len;) {
    const int n = PieceLength(buf, pos, len);
    const char* p = buf->address(pos);
    const char* end = p + n;
    for (const char* q = p; q < end;) {
      const void* hit = memchr(q, '\n', static_cast<size_t>(end - q));
      if (!hit) break;
      const int nl = pos + static_cast<int>(static_cast<const char*>(hit) - p);
      // The newline doesn't count: at limit 2000, a line of 2000 bytes passes. As start outlives
      // the piece, a line across the gap is measured whole.
      if (nl - start > limit) return true;
      if (nl >= to) return false;
      start = nl + 1;
      q = static_cast<const char*>(hit) + 1;
    }
    pos += n;
  }
  // Measures a last line that no newline ends.
  return len - start > limit;
}
