// The "&Schlüsselworte" lists: the words of one keyword list, to insert at the cursor.
#pragma once
#include <string>
#include <vector>

class Fl_Text_Editor;
struct EditorSense;

// The menu's keyword lists, in the menu's order.
enum KeywordMenu {
  KW_SFR,            // "&SFR": registers and special-function registers
  KW_SBIT,           // "S&Bit": bit names
  KW_MNEMONIC,       // "&Mnemonic": instruction mnemonics
  KW_C_KEYWORD,      // "&C-Keyword": the compiler's 8051 keywords
  KW_DIRECTIVE,      // "&Direktive": the C preprocessor's directives
  KW_ASM_DIRECTIVE,  // "&ASM-Direktive": assembler directives
  KW_C_TYPES,        // "C-&Types": C keywords and types
};

// The words of a list: the highlighter's own list, in its order; for "&Direktive" the
// preprocessor directives, which the highlighter shows in the style of words that begin
// with '#'.
std::vector<std::string> KeywordWords(KeywordMenu which);

// The chooser's title: the menu item's label without its mnemonic mark.
const char* KeywordTitle(KeywordMenu which);

// The words of a list as a document of file kind `kind` wants them written: in C the
// registers and bits as SDCC's headers declare them (TMOD, P1_0), in assembler the
// registers, bits, mnemonics and directives in the case the sense says; the rest as
// the list has them.
std::vector<std::string> SpelledKeywords(KeywordMenu which, int kind, const EditorSense& sense);

// Lists the words of `which` (spelled for the document, see SpelledKeywords) with
// type-ahead filtering and inserts the chosen word at the cursor of `e`. Does nothing
// without an editor or when cancelled.
void ChooseKeyword(Fl_Text_Editor* e, KeywordMenu which);
