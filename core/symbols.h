// Finds the labels and variables a source defines, for the lists that jump to them.
#pragma once
#include <string>
#include <vector>

enum class SourceLang { Asm, C };

struct Symbol {
  std::string name;
  int pos;   // byte position of the name's first character
  int line;  // line of that position, counted from 1
};

// Assembler: every name followed directly by ':' (or "::") at the start of a line,
// blanks before it allowed; numbered local labels such as "00001$:" are left out.
// C: the functions the text defines (a name with its parameter list followed by a body
// at file level); prototypes are left out.
// In the order of the text.
std::vector<Symbol> FindLabels(const std::string& text, SourceLang lang);

// Assembler: the names given a value with "name = value" ("==" and "=:" as well),
// "name .equ value", "name equ value" or ".equ name, value" (".gblequ", ".lclequ" too).
// C: the variables the text defines at file level, SFR and bit declarations such as
// "__sfr __at (0x80) P0;" included; typedef and extern declarations, prototypes and
// everything inside function bodies are left out.
// In the order of the text.
std::vector<Symbol> FindVariables(const std::string& text, SourceLang lang);
