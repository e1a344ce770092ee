// The keyword lists of the highlighter and their lookups.
#include "core/keywords.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Each list is kept in strcmp order so that bsearch can find its words. The lists are
// constexpr so that the hash table below is built from them by the compiler.

constexpr const char* const code_sfr[49] = {
    "@a",   "@dptr", "@r0",   "@r1",  "a",    "ab",     "acc",    "b",    "dph",  "dpl",
    "dptr", "ie",    "ip",    "p0",   "p1",   "p2",     "p3",     "pc",   "pcon", "psw",
    "r0",   "r1",    "r2",    "r3",   "r4",   "r5",     "r6",     "r7",   "rcap2h", "rcap2l",
    "reg0", "reg1",  "reg2",  "reg3", "reg4", "reg5",   "reg6",   "reg7", "sbuf", "scon",
    "sp",   "t2con", "th0",   "th1",  "th2",  "tl0",    "tl1",    "tl2",  "tmod",
};

constexpr const char* const code_sbit[85] = {
    "ac",   "c_t2", "cp_rl2", "cy",   "ea",   "es",   "et0",  "et1",  "et2",  "ex1",
    "exen2", "exf2", "f0",    "ie0",  "ie1",  "int0", "int1", "it0",  "it1",  "ov",
    "p",    "p0_0", "p0_1",   "p0_2", "p0_3", "p0_4", "p0_5", "p0_6", "p0_7", "p1_0",
    "p1_1", "p1_2", "p1_3",   "p1_4", "p1_5", "p1_6", "p1_7", "p2_0", "p2_1", "p2_2",
    "p2_3", "p2_4", "p2_5",   "p2_6", "p2_7", "p3_0", "p3_1", "p3_2", "p3_3", "p3_4",
    "p3_5", "p3_6", "p3_7",   "ps",   "pt0",  "pt1",  "pt2",  "px0",  "px1",  "rb8",
    "rclk", "rd",   "ren",    "ri",   "rs0",  "rs1",  "rxd",  "sm0",  "sm1",  "sm2",
    "t0",   "t1",   "t2",     "t2ex", "tb8",  "tclk", "tf0",  "tf1",  "tf2",  "ti",
    "tr0",  "tr1",  "tr2",    "txd",  "wr",
};

constexpr const char* const code_mnemo[44] = {
    "acall", "add",  "addc", "ajmp", "anl",  "cjne", "clr",  "cpl",  "da",   "dec",
    "div",   "djnz", "inc",  "jb",   "jbc",  "jc",   "jmp",  "jnb",  "jnc",  "jnz",
    "jz",    "lcall", "ljmp", "mov", "movc", "movx", "mul",  "nop",  "orl",  "pop",
    "push",  "ret",  "reti", "rl",   "rlc",  "rr",   "rrc",  "setb", "sjmp", "subb",
    "swap",  "xch",  "xchd", "xrl",
};

constexpr const char* const code_keywords[19] = {
    "__asm",     "__at",    "__bdata",  "__code",  "__compact", "__data",  "__endasm",
    "__idata",   "__interrupt", "__large", "__pdata", "__reentrant", "__sbit", "__sfr",
    "__sfr16",   "__small", "__using",  "__xdata", "asm",
};

constexpr const char* const code_types[35] = {
    "auto",   "bit",      "break",    "case",   "char",    "const",    "continue",
    "default", "do",      "double",   "else",   "enum",    "extern",   "float",
    "for",    "goto",     "if",       "inline", "int",     "long",     "register",
    "restrict", "return", "short",    "signed", "sizeof",  "static",   "struct",
    "switch", "typedef",  "union",    "unsigned", "void",  "volatile", "while",
};

constexpr const char* const sdas_direct[23] = {
    ".area", ".ascii", ".ascis", ".blkb",  ".blkw",   ".byte",   ".db",    ".ds",
    ".dw",   ".else",  ".endif", ".even",  ".if",     ".include", ".module", ".odd",
    ".org",  ".page",  ".radix", ".sbttl", ".setdp",  ".title",  ".word",
};

int compare_keywords(const void* a, const void* b) {
  return strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

bool FindKeyword(const char* const* list, size_t n, const char* word) {
  return bsearch(&word, list, n, sizeof(const char*), compare_keywords) != nullptr;
}

namespace {

// A word of up to 15 bytes as two 64-bit numbers, byte i in bits 8*(i%8) of k[i/8], the
// bytes past the word zero. Longer words are in no list.
constexpr size_t kLongest = 15;

struct Key {
  uint64_t lo = 0, hi = 0;
};

constexpr Key Pack(const char* w, size_t len) {
  Key k{0, 0};
  for (size_t i = 0; i < len; ++i) {
    const uint64_t b = static_cast<unsigned char>(w[i]);
    if (i < 8) k.lo |= b << (8 * i);
    else k.hi |= b << (8 * (i - 8));
  }
  return k;
}

constexpr size_t Length(const char* w) {
  size_t n = 0;
  while (w[n]) ++n;
  return n;
}

// Open addressing with linear probing; 1024 slots for the 255 words keep probe runs short
// (at most a few slots per lookup, hit or miss).
constexpr int kBits = 10;
constexpr size_t kSlots = size_t{1} << kBits;

constexpr size_t Hash(Key k) {
  return static_cast<size_t>((k.lo * 0x9E3779B97F4A7C15ull ^ k.hi * 0xC2B2AE3D27D4EB4Full) >>
                             (64 - kBits));
}

struct Table {
  Key key[kSlots];
  char letter[kSlots];  // 0: the slot is empty

  constexpr Table() : key(), letter() {
    // The order of the chain; an earlier list keeps a word that a later one repeats.
    // Directives are consulted only for words that start with '.'.
    struct List {
      const char* const* words;
      size_t n;
      char letter;
      bool dotOnly;
    };
#define QW_LIST(a) a, sizeof a / sizeof *a
    const List lists[] = {
        {QW_LIST(sdas_direct), 'F', true},   {QW_LIST(code_mnemo), 'J', false},
        {QW_LIST(code_sfr), 'H', false},     {QW_LIST(code_sbit), 'I', false},
        {QW_LIST(code_keywords), 'G', false}, {QW_LIST(code_types), 'F', false},
    };
#undef QW_LIST
    for (const List& l : lists) {
      for (size_t i = 0; i < l.n; ++i) {
        const char* w = l.words[i];
        const size_t len = Length(w);
        if (len == 0 || len > kLongest || (l.dotOnly && w[0] != '.')) continue;
        const Key k = Pack(w, len);
        size_t s = Hash(k);
        while (letter[s] && !(key[s].lo == k.lo && key[s].hi == k.hi)) s = (s + 1) & (kSlots - 1);
        if (!letter[s]) {
          key[s] = k;
          letter[s] = l.letter;
        }
      }
    }
  }
};

constexpr Table kTable;

}  // namespace

char KeywordLetter(const char* word, size_t len) {
  if (len == 0 || len > kLongest) return 0;
  // Two loads from the 16 bytes the caller provides, the bytes past the word masked off.
  uint64_t lo = 0, hi = 0;
  memcpy(&lo, word, 8);
  memcpy(&hi, word + 8, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  lo = __builtin_bswap64(lo);
  hi = __builtin_bswap64(hi);
#endif
  if (len < 8) {
    lo &= (uint64_t{1} << (8 * len)) - 1;
    hi = 0;
  } else {
    hi &= (uint64_t{1} << (8 * (len - 8))) - 1;
  }
  const Key k{lo, hi};
  for (size_t s = Hash(k);; s = (s + 1) & (kSlots - 1)) {
    if (!kTable.letter[s]) return 0;
    if (kTable.key[s].lo == k.lo && kTable.key[s].hi == k.hi) return kTable.letter[s];
  }
}
