// The keyword lists of the highlighter: lower-case words, each list sorted by strcmp.
#pragma once
#include <cstddef>

extern const char* const code_sfr[49];       // registers and SFR names -> 'H'
extern const char* const code_sbit[85];      // bit names -> 'I'
extern const char* const code_mnemo[44];     // instruction mnemonics -> 'J'
extern const char* const code_keywords[19];  // the compiler's 8051 keywords -> 'G'
extern const char* const code_types[35];     // C keywords and types -> 'F'
extern const char* const sdas_direct[23];    // assembler directives -> 'F'

// bsearch comparison: both arguments point at a string pointer.
int compare_keywords(const void* a, const void* b);

// Binary search of `list` (n words) for the already lower-cased `word`.
bool FindKeyword(const char* const* list, size_t n, const char* word);

// The words of every list in one hash table that the compiler builds: the letter the
// highlighter gives the lower-cased word of `len` characters at `word`, or 0 when no list
// holds it. `word` must be readable for at least 16 bytes whatever `len` is (the bytes
// past the word are ignored). The answer is the
// one the binary searches give in the highlighter's order: for a word that starts with
// '.', sdas_direct first ('F'); then code_mnemo 'J', code_sfr 'H', code_sbit 'I',
// code_keywords 'G', code_types 'F'; the first list that holds the word decides.
char KeywordLetter(const char* word, size_t len);
