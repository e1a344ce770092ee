// The tokenizer and line styler: one left-to-right pass over a run of text that rewrites
// its style letters in place. No widgets, no allocation; the only memory is the token
// buffer on the stack.
#include "core/tokenizer.h"

#include <cstring>

#include "core/keywords.h"

int siMod = 0;

namespace {

constexpr int kTokenMax = 256;  // a word is cut after this many characters

// Character classes, looked up once per byte, and the lower-case form of each byte.
enum : unsigned char {
  kStylerSep = 1,  // space, tab, comma, newline: styled on their own
  kWordEnd = 2,    // ends a word in GetToken: its separators and the NUL
};

struct CharClasses {
  unsigned char c[256] = {};
  char lower[256] = {};
  constexpr CharClasses() {
    for (const char* s = " \t,\n"; *s; ++s) c[static_cast<unsigned char>(*s)] |= kStylerSep;
    for (const char* s = "\n \t,+-();=:"; *s; ++s)
      c[static_cast<unsigned char>(*s)] |= kWordEnd;
    c[0] |= kWordEnd;
    for (int i = 0; i < 256; ++i)
      lower[i] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
  }
};
constexpr CharClasses kClass;

inline bool IsStylerSep(char ch) {
  return kClass.c[static_cast<unsigned char>(ch)] & kStylerSep;
}
inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The letter of a lower-cased word of `len` characters (in a buffer of at least 16 bytes),
// or `current` when no rule knows it.
inline char Classify(const char* w, size_t len, char current) {
  switch (w[0]) {
    case '#':
      return IsDigit(w[1]) ? 'K' : 'E';
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return 'K';
    default:
      break;
  }
  // One hash lookup answers for the directives (words starting with '.') and for the
  // chain of lists, in their order.
  const char letter = KeywordLetter(w, len);
  return letter ? letter : current;
}

// Handles the ';' or '/' at text[p] with highlighting on; returns how many characters
// the comment (or lone '/') covers.
inline int CommentScan(const char* text, char* style, int p, int length, char current,
                       bool asmRules) {
  const char o = text[p];
  const char n = p + 1 < length ? text[p + 1] : '\0';
  if (n == '*' && o == '/') {
    // Block comment: ends with the first '/' right after a '*', the opener's '*'
    // included, so "/*/" is complete.
    siMod = 1;
    for (int q = p + 2; q < length; ++q) {
      if (text[q] == '/' && text[q - 1] == '*') {
        siMod = 0;
        memset(style + p, 'C', static_cast<size_t>(q + 1 - p));
        return q + 1 - p;
      }
    }
    // Still open at the end of the run: the run's last letter stays as it was.
    memset(style + p, 'C', static_cast<size_t>(length - 1 - p));
    return length - p;
  }
  if (n == '*' && o == ';' && asmRules) {
    // ";*" comment: up to the next '/' or newline, which is left to the next step.
    for (int q = p + 1; q < length; ++q) {
      if (text[q] == '/' || text[q] == '\n') {
        memset(style + p, 'C', static_cast<size_t>(q - p));
        return q - p;
      }
    }
    memset(style + p, 'C', static_cast<size_t>(length - 1 - p));
    return length - p;
  }
  if (n == '/' || (o == ';' && asmRules)) {
    // Line comment: up to the next newline or the end of the run, all 'C'.
    const void* nl = memchr(text + p, '\n', static_cast<size_t>(length - p));
    int end = nl ? static_cast<int>(static_cast<const char*>(nl) - text) : length;
    memset(style + p, 'C', static_cast<size_t>(end - p));
    return end - p;
  }
  // A lone '/'.
  style[p] = current;
  return 1;
}

// GetToken's scan, inlined into the styler.
inline int ScanWord(char* cC, const char* txt) {
  int i = 0;
  for (; i < kTokenMax; ++i) {
    const unsigned char ch = static_cast<unsigned char>(txt[i]);
    if (kClass.c[ch] & kWordEnd) break;
    cC[i] = kClass.lower[ch];
  }
  if (i == 0) {
    // The first character is a separator (or the NUL): a word of its own.
    cC[0] = txt[0];
    cC[1] = '\0';
    return 1;
  }
  cC[i] = '\0';
  return i;
}

}  // namespace

int GetToken(char* cC, const char* txt) { return ScanWord(cC, txt); }

void style_parse(const char* text, char* style, int length, int kind, int highlight) {
  if (length <= 0) return;
  const bool cRules = kind == 2;
  const bool hl = highlight != 0;
  char word[kTokenMax + 1];
  memset(word, 0, 16);  // KeywordLetter reads 16 bytes whatever the word's length

  int p = 0;
  while (p < length) {
    const char current = (siMod == 1 && hl) ? 'C' : 'A';
    const char c = text[p];
    if (IsStylerSep(c) || (cRules && c == ';')) {
      style[p++] = current;
      continue;
    }
    if (hl && (c == ';' || c == '/')) {
      p += CommentScan(text, style, p, length, current, !cRules);
      continue;
    }

    // Word scan. The text's NUL after the run ends every word, so k never reaches
    // past the run.
    const int k = ScanWord(word, text + p);
    if (siMod != 1) {
      const char letter = hl ? Classify(word, static_cast<size_t>(k), current) : 'A';
      char* s = style + p;
      for (int j = 0; j < k; ++j) s[j] = s[j] == 'C' ? 'C' : letter;
    }
    p += k;
  }
}
