/*
 * Offers the words of one keyword list and inserts the chosen one at the cursor. KeywordWords
 * copies a table, SpelledKeywords rewrites the copy to suit the kind of document, and
 * ChooseKeyword shows the result and inserts from the same vector, so that the chooser's index
 * fits it directly.
 */
#include "editor/keyword_chooser.h"

#include <FL/Fl_Text_Editor.H>

#include "editor/list_chooser.h"
#include "editor/gotoline.h"
#include "editor/MyEdi.h"
#include "core/completion.h"
#include "core/keywords.h"

namespace {

const char* const kPreprocessor[] = {"#define",  "#elif", "#else",   "#endif",
                                     "#error",   "#if",   "#ifdef",  "#ifndef",
                                     "#include", "#line", "#pragma", "#undef"};

// N is deduced from the array itself, so only a real array can be passed; a pointer would not
// compile.
template <size_t N>
std::vector<std::string> Words(const char* const (&list)[N]) {
  return std::vector<std::string>(list, list + N);
}

}  // namespace

std::vector<std::string> KeywordWords(KeywordMenu which) {
  switch (which) {
    case KW_SFR: return Words(code_sfr);
    case KW_SBIT: return Words(code_sbit);
    case KW_MNEMONIC: return Words(code_mnemo);
    case KW_C_KEYWORD: return Words(code_keywords);
    case KW_DIRECTIVE: return Words(kPreprocessor);
    case KW_ASM_DIRECTIVE: return Words(sdas_direct);
    case KW_C_TYPES: return Words(code_types);
  }
  // Reached only with a value outside the enum.
  return {};
}

const char* KeywordTitle(KeywordMenu which) {
  switch (which) {
    case KW_SFR: return "SFR";
    case KW_SBIT: return "SBit";
    case KW_MNEMONIC: return "Mnemonic";
    case KW_C_KEYWORD: return "C-Keyword";
    case KW_DIRECTIVE: return "Direktive";
    case KW_ASM_DIRECTIVE: return "ASM-Direktive";
    case KW_C_TYPES: return "C-Types";
  }
  return "";
}

std::vector<std::string> SpelledKeywords(KeywordMenu which, int kind, const EditorSense& sense) {
  std::vector<std::string> words = KeywordWords(which);
  // In assembler four lists are respelled, in C only registers and bits. A mnemonic offered in a C
  // file therefore stays as its table has it, and so do C keywords, types and preprocessor
  // directives in every file.
  const bool asm_words = which == KW_SFR || which == KW_SBIT || which == KW_MNEMONIC ||
                         which == KW_ASM_DIRECTIVE;
  const bool c_words = which == KW_SFR || which == KW_SBIT;
  for (std::string& w : words) {
    if (kind == KIND_ASM && asm_words)
      w = KeywordInCase(w, SourceLang::Asm, sense.asm_case, sense.sfrs);
    else if ((kind == KIND_C || kind == KIND_HEADER) && c_words)
      w = KeywordInCase(w, SourceLang::C, sense.asm_case, sense.sfrs);
  }
  return words;
}

void ChooseKeyword(Fl_Text_Editor* e, KeywordMenu which) {
  if (!e || !e->buffer()) return;
  const MyEdi* doc = dynamic_cast<const MyEdi*>(e);
  // A plain text editor has no file kind or sense to ask, so it gets the words as listed.
  std::vector<std::string> words =
      doc ? SpelledKeywords(which, doc->GetFlag(EF_KIND), doc->Sense()) : KeywordWords(which);
  ListChooser chooser(KeywordTitle(which), words);
  int chosen = chooser.Run();
  if (chosen < 0) return;
  // insert() leaves the cursor behind the word, so the view and the status bar are brought up to
  // date afterwards.
  e->insert(words[chosen].c_str());
  e->show_insert_position();
  CursorMoved(e);
}
