/*
 * Turns bookmark positions into display rows in two stages. BookmarkEntries resolves byte
 * positions to line numbers and line text, and BookmarkRows finds the widest number before it has
 * BookmarkRow lay out each entry.
 */
#include "core/bookmark_list.h"

#include <algorithm>

std::vector<BookmarkEntry> BookmarkEntries(std::vector<int> positions, const std::string& text) {
  // The walk below only moves forward, so the positions must rise; with 40 ahead of 10 the count
  // for 10 would already be too high.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int len = static_cast<int>(text.size());
  std::vector<BookmarkEntry> out;
  // One walk through the text, counting lines up to each position in turn.
  int line = 1, lineStart = 0, scanned = 0;
  for (int pos : positions) {
    // A position equal to the length is kept, for a bookmark at the very end of the text.
    if (pos < 0 || pos > len) continue;
    for (; scanned < pos; ++scanned)
      if (text[scanned] == '\n') ++line, lineStart = scanned + 1;
    size_t end = text.find('\n', lineStart);
    if (end == std::string::npos) end = text.size();
    // On an empty line `end - 1` would lie before the line, hence the test first.
    if (end > static_cast<size_t>(lineStart) && text[end - 1] == '\r') --end;
    out.push_back({pos, line, text.substr(lineStart, end - lineStart)});
  }
  return out;
}

std::string BookmarkRow(const BookmarkEntry& e, int numberWidth) {
  std::string num = std::to_string(e.line);
  std::string row;
  if (static_cast<int>(num.size()) < numberWidth) row.assign(numberWidth - num.size(), ' ');
  row += num;
  row += ": ";
  size_t column = 0;
  for (char c : e.text) {
    if (c == '\t') {
      // Column 3 gives 5 blanks, column 8 a full 8.
      size_t n = 8 - column % 8;
      row.append(n, ' ');
      column += n;
    } else {
      row += c;
      // Continuation bytes of a UTF-8 character take no column of their own.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
  }
  return row;
}

std::vector<std::string> BookmarkRows(const std::vector<BookmarkEntry>& entries) {
  int width = 1;
  for (const BookmarkEntry& e : entries)
    width = std::max(width, static_cast<int>(std::to_string(e.line).size()));
  std::vector<std::string> rows;
  for (const BookmarkEntry& e : entries) rows.push_back(BookmarkRow(e, width));
  return rows;
}
