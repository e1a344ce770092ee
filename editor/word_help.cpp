// Finding the word at a place of the document and its help text.
#include "editor/word_help.h"

#include <FL/Fl_Text_Buffer.H>

#include <algorithm>

#include "editor/MyEdi.h"
#include "editor/bufmem.h"

namespace {

// The characters of a word as core/help8051 reads them.
bool WordChar(char c, SourceLang lang) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
    return true;
  return lang == SourceLang::Asm && (c == '.' || c == '$');
}

// The word around `pos`; with `after`, also the one that ends right before it.
WordHelp Find(const MyEdi& e, int pos, bool after, bool symbols) {
  WordHelp w;
  Fl_Text_Buffer* b = e.buffer();
  if (!b) return w;
  pos = std::max(0, std::min(pos, b->length()));
  const SourceLang lang = LangOf(e);
  const int ls = b->line_start(pos), le = b->line_end(pos);
  std::string line;
  if (le > ls) ReadRange(b, ls, le, line);
  size_t col = static_cast<size_t>(pos - ls);
  const bool on = col < line.size() && WordChar(line[col], lang);
  if (!on && !(after && col > 0 && WordChar(line[col - 1], lang))) return w;
  size_t s = col, t = col;
  while (s > 0 && WordChar(line[s - 1], lang)) --s;
  while (t < line.size() && WordChar(line[t], lang)) ++t;
  w.word = line.substr(s, t - s);
  w.start = ls + static_cast<int>(s);
  w.end = ls + static_cast<int>(t);
  std::string text;
  if (symbols && b->length() > 0) ReadRange(b, 0, b->length(), text);
  w.help = HelpFor(w.word, text, lang, e.Sense().sfrs);
  return w;
}

}  // namespace

SourceLang LangOf(const MyEdi& e) {
  const int kind = e.GetFlag(EF_KIND);
  return kind == KIND_C || kind == KIND_HEADER ? SourceLang::C : SourceLang::Asm;
}

WordHelp HelpAtCursor(const MyEdi& e) { return Find(e, e.insert_position(), true, true); }

WordHelp HelpAtChar(const MyEdi& e, int pos, bool symbols) { return Find(e, pos, false, symbols); }
