// Finding a text without regard to case, forwards, backwards or everywhere, in a text
// held in two pieces (the halves of a gap buffer), at the speed of a memory scan.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/bytescan.h"
#include "core/textspans.h"

// The small letter of a Unicode code point, or the code point itself. It folds what the
// toolkit's own search folds (ASCII, Latin-1, Latin Extended-A and parts of -B, Greek,
// Cyrillic, Armenian, Georgian, Latin Extended Additional, Greek Extended, a few letter
// symbols, circled and full-width letters), and in addition the capital sharp s (U+1E9E)
// to ß.
unsigned FoldCase(unsigned cp);

// Where a match lies: bytes [start, end). end - start is the needle's length except
// where ß stands for ẞ or the other way round (2 and 3 bytes).
struct TextMatch {
  size_t start = 0;
  size_t end = 0;
};

// A search text, prepared once for any number of searches.
//
// A piece of text matches when it is the needle's sequence of characters, each in either
// case (FoldCase): "mov" finds "MOV" and "Mov", "ä" finds "Ä", "ß" finds "ß" and "ẞ". One
// character never stands for two: "ss" and "SS" do not find "ß". Bytes that are not
// valid UTF-8 are characters of their own, each matching only the same byte and never a
// part of a valid character, so a match always starts and ends between characters. An
// empty needle matches nowhere.
class NoCaseSearch {
 public:
  explicit NoCaseSearch(std::string_view needle);

  bool Empty() const { return units_.empty(); }
  // The first match that starts at or after `from` (and before `to`).
  bool Forward(const TextSpans& text, size_t from, TextMatch* m) const;
  bool Forward(const TextSpans& text, size_t from, size_t to, TextMatch* m) const;
  // The last match that starts at or before `from` (it may reach beyond `from`).
  bool Backward(const TextSpans& text, size_t from, TextMatch* m) const;
  // Every match from the start, left to right; each search goes on where the match
  // before ended, so none overlap (what "replace all" replaces).
  std::vector<TextMatch> All(const TextSpans& text) const;

 private:
  // One character of the needle: the byte sequences it matches (itself and its other
  // case), or one byte that is not valid UTF-8 (`lone`).
  struct Unit {
    unsigned char count = 0;
    unsigned char len[2] = {0, 0};
    char bytes[2][4] = {};
    bool lone = false;
  };
  // Whether the needle matches at `s`; fills *m when it does.
  bool MatchAt(const TextSpans& text, size_t s, TextMatch* m) const;

  std::vector<Unit> units_;
  // The scan looks for the first bytes of the two rarest characters of the needle it
  // can use (or of its one character); the first of them starts `anchor_offset_`
  // bytes into every match.
  BytePair anchor_;
  size_t anchor_offset_ = 0;
};
