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
