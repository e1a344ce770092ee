// The entries of the bookmark list: where each bookmark is and what its line says.
#pragma once
#include <string>
#include <vector>

struct BookmarkEntry {
  int pos;           // byte position of the bookmark
  int line;          // its line, counted from 1
  std::string text;  // that line's text, without the line end
};

// One entry per bookmark position in `text`, in the order of the positions; positions
// that occur twice give one entry, positions outside the text none.
std::vector<BookmarkEntry> BookmarkEntries(std::vector<int> positions, const std::string& text);

// The list row of an entry: the line number right-aligned to `numberWidth` digits, ": ",
// and the line's text with tabs expanded to blanks (tab stops every 8 columns).
std::string BookmarkRow(const BookmarkEntry& e, int numberWidth);

// Rows for all entries, the numbers aligned to the widest one.
std::vector<std::string> BookmarkRows(const std::vector<BookmarkEntry>& entries);
