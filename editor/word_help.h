// The help on a word of a document, for F1 and the tip under the mouse: the word and
// where it lies, and what core/help8051 knows about it for the document's kind and the
// chip in force.
#pragma once
#include <string>

#include "core/help8051.h"
#include "core/symbols.h"

class MyEdi;

// How a document is read for help and completion: C sources and headers as C,
// everything else (assembler, include files of other names) as assembler.
SourceLang LangOf(const MyEdi& e);

struct WordHelp {
  std::string word;        // empty when there is no word there
  int start = 0, end = 0;  // its bytes [start, end) in the text
  HelpText help;           // empty when nothing is known about it
};

// The word the cursor stands in or right after.
WordHelp HelpAtCursor(const MyEdi& e);
// The word that the character at `pos` belongs to (the mouse rests on it). Without
// `symbols` the document's own labels and variables are not looked for (the tip does
// not read through a document of megabytes while the mouse rests).
WordHelp HelpAtChar(const MyEdi& e, int pos, bool symbols = true);
