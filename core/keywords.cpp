// The keyword lists of the highlighter and their lookup.
#include "core/keywords.h"

#include <cstdlib>
#include <cstring>

// Each list is kept in strcmp order so that bsearch can find its words.

const char* const code_sfr[49] = {
    "@a",   "@dptr", "@r0",   "@r1",  "a",    "ab",     "acc",    "b",    "dph",  "dpl",
    "dptr", "ie",    "ip",    "p0",   "p1",   "p2",     "p3",     "pc",   "pcon", "psw",
    "r0",   "r1",    "r2",    "r3",   "r4",   "r5",     "r6",     "r7",   "rcap2h", "rcap2l",
    "reg0", "reg1",  "reg2",  "reg3", "reg4", "reg5",   "reg6",   "reg7", "sbuf", "scon",
    "sp",   "t2con", "th0",   "th1",  "th2",  "tl0",    "tl1",    "tl2",  "tmod",
};

const char* const code_sbit[85] = {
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

const char* const code_mnemo[44] = {
    "acall", "add",  "addc", "ajmp", "anl",  "cjne", "clr",  "cpl",  "da",   "dec",
    "div",   "djnz", "inc",  "jb",   "jbc",  "jc",   "jmp",  "jnb",  "jnc",  "jnz",
    "jz",    "lcall", "ljmp", "mov", "movc", "movx", "mul",  "nop",  "orl",  "pop",
    "push",  "ret",  "reti", "rl",   "rlc",  "rr",   "rrc",  "setb", "sjmp", "subb",
    "swap",  "xch",  "xchd", "xrl",
};

const char* const code_keywords[19] = {
    "__asm",     "__at",    "__bdata",  "__code",  "__compact", "__data",  "__endasm",
    "__idata",   "__interrupt", "__large", "__pdata", "__reentrant", "__sbit", "__sfr",
    "__sfr16",   "__small", "__using",  "__xdata", "asm",
};

const char* const code_types[35] = {
    "auto",   "bit",      "break",    "case",   "char",    "const",    "continue",
    "default", "do",      "double",   "else",   "enum",    "extern",   "float",
    "for",    "goto",     "if",       "inline", "int",     "long",     "register",
    "restrict", "return", "short",    "signed", "sizeof",  "static",   "struct",
    "switch", "typedef",  "union",    "unsigned", "void",  "volatile", "while",
};

const char* const sdas_direct[23] = {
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
