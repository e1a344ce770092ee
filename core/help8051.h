// German help on the word under the cursor: an 8051 instruction with all its forms, a
// register or bit, a keyword of SDCC, or a label or variable of the document.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/sfr8051.h"
#include "core/symbols.h"

// A help text for a dialog or a tooltip. The lines are laid out in columns for a font of
// fixed width (padding counts characters, not bytes).
struct HelpText {
  std::string title;               // one line; empty when nothing is known about the word
  std::vector<std::string> lines;

  bool empty() const { return title.empty(); }
  // Title and lines, one per line.
  std::string Joined() const;
};

// The word at byte `col` of `line`, or the one that ends right before it (the cursor
// stands after the word it was typed into); empty when the cursor touches none. Word
// characters are letters, digits and '_', in assembler also '.' and '$' (".area",
// "p1.0", "00001$").
std::string WordAt(const std::string& line, size_t col, SourceLang lang);

// A mnemonic, in any case: every operand form with bytes, cycles, opcodes, flags and
// what it does.
HelpText MnemonicHelp(const std::string& mnemonic);

// A register or one of its bits by any of its names (see SfrSet::FindBit), a mask macro
// of SDCC's headers, or a register of the core (A, B, C, DPTR, R0..R7, AB, PC): address,
// reset value, whether it is bit-addressable, every bit with its meaning, and the names
// C and the assembler know it by. For C it says so where the case of `word` is not the
// one SDCC declares.
HelpText RegisterHelp(const std::string& word, const SfrSet& sfrs, SourceLang lang);

// A keyword of SDCC ("__interrupt"): what it does and an example.
HelpText KeywordHelp(const std::string& word);

// A label or variable of the document, with the line that defines it (as the caller
// reads it from the document).
HelpText SymbolHelp(const Symbol& symbol, bool label, const std::string& definition_line);

// Everything above in the order a word is looked up: the labels and variables that
// `text` defines first, then for assembler mnemonics and registers, for C the compiler's
// keywords and registers (and mnemonics last, for inline assembler).
HelpText HelpFor(const std::string& word, const std::string& text, SourceLang lang,
                 const SfrSet& sfrs);

// The keywords of SDCC that KeywordHelp knows. `accepted` is false for words the
// highlighter knows from other compilers that SDCC refuses.
struct SdccKeyword {
  const char* word;
  const char* meaning;
  const char* example;  // a complete declaration or function that uses it
  bool accepted;
};
const std::vector<SdccKeyword>& SdccKeywords();
