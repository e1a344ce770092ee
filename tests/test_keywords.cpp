// The keyword lists, their binary-search lookup, the hash table the highlighter uses
// and the colour their words get.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/keywords.h"
#include "core/tokenizer.h"
#include "editor/MyEdi.h"

namespace {

struct List {
  const char* name;
  const char* const* words;
  size_t n;
  char letter;  // the letter the highlighter gives the list's words
};

template <size_t N>
List Make(const char* name, const char* const (&words)[N], char letter) {
  return {name, words, N, letter};
}

std::vector<List> Lists() {
  return {
      Make("code_sfr", code_sfr, 'H'),           Make("code_sbit", code_sbit, 'I'),
      Make("code_mnemo", code_mnemo, 'J'),       Make("code_keywords", code_keywords, 'G'),
      Make("code_types", code_types, 'F'),       Make("sdas_direct", sdas_direct, 'F'),
  };
}

// The letters a highlighted document of `kind` gets for `text`.
std::string Colour(const std::string& text, int kind) {
  const int saved = siMod;
  siMod = 0;
  std::string style(text.size(), 'A');
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()), kind, 1);
  siMod = saved;
  return style;
}

std::string Upper(std::string w) {
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return w;
}

}  // namespace

// Binary search needs each list sorted; a word in two lists would get the letter of
// whichever list the highlighter asks first.
TEST(Keywords, ListsAreLowerCaseSortedAndDisjoint) {
  std::map<std::string, std::string> owner;  // word -> list that holds it
  for (const List& l : Lists()) {
    for (size_t i = 0; i < l.n; ++i) {
      ASSERT_NE(l.words[i], nullptr) << l.name << "[" << i << "] is missing";
      for (const char* c = l.words[i]; *c; ++c) {
        EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << "upper case in " << l.name << ": " << l.words[i];
      }
      if (i > 0) {
        EXPECT_LT(strcmp(l.words[i - 1], l.words[i]), 0)
            << l.name << " not strictly ascending at " << l.words[i - 1] << ", " << l.words[i];
      }
      auto ins = owner.emplace(l.words[i], l.name);
      EXPECT_TRUE(ins.second) << l.words[i] << " stands in " << ins.first->second << " and "
                              << l.name;
    }
  }
}

// Every word of every list is coloured in a document, written as the list has it and in
// capitals: the first, middle and last words test the binary search at its edges.
TEST(Keywords, EveryListWordIsColouredInADocument) {
  for (const List& l : Lists()) {
    for (size_t i = 0; i < l.n; ++i) {
      for (const std::string& w : {std::string(l.words[i]), Upper(l.words[i])}) {
        for (int kind : {KIND_ASM, KIND_C}) {
          SCOPED_TRACE(std::string(l.name) + ": " + w + (kind == KIND_ASM ? " in .asm" : " in .c"));
          const std::string text = "x " + w + " y\n";
          EXPECT_EQ(Colour(text, kind), "AA" + std::string(w.size(), l.letter) + "AAA");
        }
      }
    }
  }
}

// A few words written out, so that a word lost from a list is noticed.
TEST(Keywords, WellKnownWordsGetTheirColour) {
  struct Case { const char* text; int kind; const char* style; } cases[] = {
      {"mov a,@r0", KIND_ASM, "JJJAHAHHH"},
      {"setb p1_0", KIND_ASM, "JJJJAIIII"},
      {"movx @dptr,a", KIND_ASM, "JJJJAHHHHHAH"},
      {".area CSEG", KIND_ASM, "FFFFFAAAAA"},
      {"static int", KIND_C, "FFFFFFAFFF"},
      {"__sfr __at", KIND_C, "GGGGGAGGGG"},
      {"unsigned char", KIND_C, "FFFFFFFFAFFFF"},
      {"tmod tcon", KIND_ASM, "HHHHAAAAA"},  // tcon is in no list
      {"movq reti", KIND_ASM, "AAAAAJJJJ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Colour(c.text, c.kind), c.style) << c.text;
}

TEST(Keywords, LookupIsExactAndCaseSensitive) {
  // Case variants, beginnings and extensions of list words, and words of no list.
  const char* absent[] = {"MOV",  "Mov",   "Acc",   "ACC",    "@DPTR", ".AREA", "Signed",
                          "mo",   "m",     "movq",  "mova",   "movxx", "ac_",   "p1_",
                          "p1_00", "__sfr1", "__sfr161", ".are", ".areas", "signe", "signedx",
                          "",     " mov",  "mov ",  "zz",     "\xff",  "@",     "."};
  for (const List& l : Lists())
    for (const char* w : absent)
      EXPECT_FALSE(FindKeyword(l.words, l.n, w)) << "'" << w << "' found in " << l.name;
}

TEST(Keywords, CompareIsStrcmpOfThePointedStrings) {
  struct Case { const char* a; const char* b; int sign; } cases[] = {
      {"mov", "mov", 0},  {"mov", "movx", -1}, {"movx", "mov", 1}, {"MOV", "mov", -1},
      {"acc", "Acc", 1},  {"", "a", -1},       {"\xff", "a", 1},   {"__at", "asm", -1},
  };
  for (const Case& c : cases) {
    int r = compare_keywords(&c.a, &c.b);
    int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
    EXPECT_EQ(sign, c.sign) << "compare " << c.a << " with " << c.b;
  }
}

namespace {

// The letter the lists give a word by binary search, in the highlighter's order: the
// directives for words that start with '.', then the chain, first hit wins.
char ChainLetter(const std::string& w) {
  if (w[0] == '.' && FindKeyword(sdas_direct, 23, w.c_str())) return 'F';
  const struct { const char* const* list; size_t n; char letter; } chain[] = {
      {code_mnemo, 44, 'J'}, {code_sfr, 49, 'H'}, {code_sbit, 85, 'I'},
      {code_keywords, 19, 'G'}, {code_types, 35, 'F'}};
  for (const auto& c : chain)
    if (FindKeyword(c.list, c.n, w.c_str())) return c.letter;
  return 0;
}

// KeywordLetter on `w` in a buffer whose bytes after the word are `tail`, so that an
// answer depending on anything past the word shows.
char HashLetter(const std::string& w, char tail) {
  std::vector<char> buf(std::max<size_t>(w.size() + 1, 16) + 16, tail);
  memcpy(buf.data(), w.data(), w.size());
  return KeywordLetter(buf.data(), w.size());
}

void ExpectSameLetter(const std::string& w) {
  const char want = ChainLetter(w);
  for (char tail : {'\0', 'x', '\xff', '_'}) {
    ASSERT_EQ(HashLetter(w, tail), want)
        << "'" << w << "' (" << w.size() << " bytes, tail " << int(tail) << ")";
  }
}

}  // namespace

// The hash table answers exactly as the binary searches do: every word of every list,
// and near misses of each: every prefix, every one-byte change (all 256 byte values at
// each position), every byte left out or put in, and the word run on to long lengths.
TEST(Keywords, HashLookupAnswersAsTheBinarySearches) {
  for (const List& l : Lists()) {
    for (size_t i = 0; i < l.n; ++i) {
      const std::string w = l.words[i];
      ExpectSameLetter(w);
      for (size_t k = 1; k < w.size(); ++k) ExpectSameLetter(w.substr(0, k));
      for (size_t k = 0; k < w.size(); ++k) {
        std::string v = w;
        for (int b = 1; b < 256; ++b) {
          v[k] = static_cast<char>(b);
          ExpectSameLetter(v);
        }
        ExpectSameLetter(w.substr(0, k) + w.substr(k + 1));
        for (char c : {'a', '0', '_', '.', '@'}) ExpectSameLetter(w.substr(0, k) + c + w.substr(k));
      }
      for (size_t len : {w.size() + 1, size_t{8}, size_t{15}, size_t{16}, size_t{17}, size_t{256}})
        if (len > w.size()) ExpectSameLetter(w + std::string(len - w.size(), w.back()));
    }
  }
  // Short words that no list holds, and the word the tokenizer makes of a NUL byte.
  for (const char* w : {".", "@", "#", "_", "__", "\x7f"}) ExpectSameLetter(w);
  ExpectSameLetter(std::string(1, '\0'));
}

// The highlighter looks words up after GetToken lowered them: upper and mixed case in
// the text finds the list word, and the letter is the list's.
TEST(Keywords, WordsLoweredByGetTokenAreFound) {
  struct Case { const char* text; char letter; } cases[] = {
      {"MOV", 'J'},   {"Movx", 'J'},  {"ACC", 'H'},       {"@DPTR", 'H'},   {"P1_0", 'I'},
      {"RCAP2H", 'H'}, {"__SFR16", 'G'}, {"__Interrupt", 'G'}, {"SIZEOF", 'F'}, {".AREA", 'F'},
      {".Include", 'F'}, {"ASM", 'G'}, {"MOVQ", 0},       {".AREAS", 0},    {"P1_00", 0},
  };
  for (const Case& c : cases) {
    char word[257];
    memset(word, 'q', sizeof word);  // stale bytes of an earlier, longer word
    int k = GetToken(word, c.text);
    ASSERT_EQ(static_cast<size_t>(k), strlen(c.text));
    EXPECT_EQ(KeywordLetter(word, static_cast<size_t>(k)), c.letter) << c.text;
    EXPECT_EQ(ChainLetter(word), c.letter) << c.text;
  }
}
