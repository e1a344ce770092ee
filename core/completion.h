// Words to complete a typed prefix with: the document's own labels and variables first,
// then the keywords of the file kind in the case that kind needs.
#pragma once
#include <string>
#include <vector>

#include "core/sfr8051.h"
#include "core/symbols.h"

// How keywords are written in assembler files (sdas8051 takes either).
enum class AsmCase { Lower, Upper };

struct Completion {
  enum class Kind { Label, Variable, Keyword, Mnemonic, Register, Sfr, Bit, Directive };
  std::string word;
  Kind kind;
};

// The candidates that begin with `prefix` (in any case), without repeats, in this order,
// each group sorted alphabetically:
//  - the document's labels, then its variables, as written;
//  - assembler: mnemonics, registers of the core (a, ab, c, dptr, r0..r7), the SFRs and
//    bits sdas8051 knows by name, directives, all in `asm_case`;
//  - C: C keywords and types and SDCC's keywords (lower case), then the SFRs, bits and
//    mask macros of `sfrs` as SDCC's headers declare them (upper case: TMOD, P1_0,
//    T1_GATE).
std::vector<Completion> CompletionsFor(const std::string& prefix, const std::vector<Symbol>& labels,
                                       const std::vector<Symbol>& variables, SourceLang lang,
                                       AsmCase asm_case, const SfrSet& sfrs);

// The same with the labels and variables read from the document's text.
std::vector<Completion> CompletionsFor(const std::string& prefix, const std::string& text,
                                       SourceLang lang, AsmCase asm_case, const SfrSet& sfrs);

// A keyword of the highlighter's lists as the file kind wants it written: in C a register,
// bit or mask in the spelling SDCC's headers declare ("tmod" -> "TMOD", "p1_0" -> "P1_0"),
// other words unchanged; in assembler in `asm_case`.
std::string KeywordInCase(const std::string& word, SourceLang lang, AsmCase asm_case,
                          const SfrSet& sfrs);
