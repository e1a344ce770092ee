// The keyword lists, their binary-search lookup and the hash table the highlighter uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "highlight/keywords.h"
#include "highlight/tokenizer.h"

namespace {

struct List {
  const char* name;
  const char* const* words;
  size_t n;
  size_t expectedSize;
  const char* expected;  // the words, separated by spaces, written out independently
};

template <size_t N>
List Make(const char* name, const char* const (&words)[N], size_t expectedSize,
          const char* expected) {
  return {name, words, N, expectedSize, expected};
}

std::vector<List> Lists() {
  return {
      Make("code_sfr", code_sfr, 49,
           "@a @dptr @r0 @r1 a ab acc b dph dpl dptr ie ip p0 p1 p2 p3 pc pcon psw r0 r1 r2 r3 "
           "r4 r5 r6 r7 rcap2h rcap2l reg0 reg1 reg2 reg3 reg4 reg5 reg6 reg7 sbuf scon sp "
           "t2con th0 th1 th2 tl0 tl1 tl2 tmod"),
      Make("code_sbit", code_sbit, 85,
           "ac c_t2 cp_rl2 cy ea es et0 et1 et2 ex1 exen2 exf2 f0 ie0 ie1 int0 int1 it0 it1 ov "
           "p p0_0 p0_1 p0_2 p0_3 p0_4 p0_5 p0_6 p0_7 p1_0 p1_1 p1_2 p1_3 p1_4 p1_5 p1_6 p1_7 "
           "p2_0 p2_1 p2_2 p2_3 p2_4 p2_5 p2_6 p2_7 p3_0 p3_1 p3_2 p3_3 p3_4 p3_5 p3_6 p3_7 ps "
           "pt0 pt1 pt2 px0 px1 rb8 rclk rd ren ri rs0 rs1 rxd sm0 sm1 sm2 t0 t1 t2 t2ex tb8 "
           "tclk tf0 tf1 tf2 ti tr0 tr1 tr2 txd wr"),
      Make("code_mnemo", code_mnemo, 44,
           "acall add addc ajmp anl cjne clr cpl da dec div djnz inc jb jbc jc jmp jnb jnc jnz "
           "jz lcall ljmp mov movc movx mul nop orl pop push ret reti rl rlc rr rrc setb sjmp "
           "subb swap xch xchd xrl"),
      Make("code_keywords", code_keywords, 19,
           "__asm __at __bdata __code __compact __data __endasm __idata __interrupt __large "
           "__pdata __reentrant __sbit __sfr __sfr16 __small __using __xdata asm"),
      Make("code_types", code_types, 35,
           "auto bit break case char const continue default do double else enum extern float "
           "for goto if inline int long register restrict return short signed sizeof static "
           "struct switch typedef union unsigned void volatile while"),
      Make("sdas_direct", sdas_direct, 23,
           ".area .ascii .ascis .blkb .blkw .byte .db .ds .dw .else .endif .even .if .include "
           ".module .odd .org .page .radix .sbttl .setdp .title .word"),
  };
}

std::vector<std::string> Split(const char* words) {
  std::istringstream in(words);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST(Keywords, ListsHoldExactlyTheirWordsInStrcmpOrder) {
  std::map<std::string, std::string> owner;  // word -> list that holds it
  for (const List& l : Lists()) {
    ASSERT_EQ(l.n, l.expectedSize) << "size of " << l.name;
    std::vector<std::string> expected = Split(l.expected);
    ASSERT_EQ(expected.size(), l.expectedSize) << "expected words of " << l.name;
    for (size_t i = 0; i < l.n; ++i) {
      ASSERT_NE(l.words[i], nullptr) << l.name << "[" << i << "] is missing";
      EXPECT_EQ(std::string(l.words[i]), expected[i]) << l.name << "[" << i << "]";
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

TEST(Keywords, EveryWordIsFoundInItsList) {
  for (const List& l : Lists()) {
    for (const std::string& w : Split(l.expected)) {
      // A copy, so that the lookup compares contents rather than pointers.
      std::string key = w;
      EXPECT_TRUE(FindKeyword(l.words, l.n, key.c_str())) << w << " in " << l.name;
    }
  }
  struct Named { const char* word; const char* const* list; size_t n; } named[] = {
      {"__sfr16", code_keywords, 19}, {"sizeof", code_types, 35}, {"static", code_types, 35},
      {"signed", code_types, 35},     {".module", sdas_direct, 23}, {".odd", sdas_direct, 23},
      {".setdp", sdas_direct, 23},    {"mov", code_mnemo, 44},
  };
  for (const Named& c : named) EXPECT_TRUE(FindKeyword(c.list, c.n, c.word)) << c.word;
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
