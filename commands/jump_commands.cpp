#include "commands/jump_commands.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "editor/list_chooser.h"
#include "core/bookmark_list.h"
#include "core/gotoline.h"
#include "editor/MyEdi.h"
#include "editor/gotoline.h"
#include "editor/linenumbers.h"

namespace {

std::string Text(Fl_Text_Buffer* b) {
  char* t = b->text();
  std::string s(t ? t : "");
  free(t);
  return s;
}

void ChooseSymbol(Fl_Text_Editor* e, const std::vector<Symbol>& symbols, const char* title,
                  const char* none) {
  if (symbols.empty()) {
    dlg_message("%s", none);
    return;
  }
  std::vector<std::string> names;
  for (const Symbol& s : symbols) names.push_back(s.name);
  ListChooser chooser(title, names);
  int chosen = chooser.Run();
  // The text cannot change while the modal list is open, so the position still holds.
  if (chosen >= 0) GoToPosition(e, symbols[chosen].pos);
}

}  // namespace

void AskGoToLine(Fl_Text_Editor* e) {
  if (!e || !e->buffer()) return;
  const char* answer = dlg_input("Zu Zeile:", "");
  if (!answer) return;
  int line = 0;
  if (!ParseGoToLine(answer, LineCount(e->buffer()), &line)) {
    dlg_alert("'%s' ist keine Zeilennummer!", answer);
    return;
  }
  GoToLine(e, line);
}

void ChooseBookmark(MyEdi* e) {
  if (!e || !e->buffer()) return;
  std::vector<int> positions;
  for (const MyEdi::sLZ& lz : e->vLZArr) positions.push_back(lz.iPos);
  std::vector<BookmarkEntry> entries = BookmarkEntries(positions, Text(e->buffer()));
  if (entries.empty()) {
    dlg_message("Keine Lesezeichen gesetzt.");
    return;
  }
  ListChooser chooser("Lesezeichen", BookmarkRows(entries));
  int chosen = chooser.Run();
  if (chosen >= 0) GoToPosition(e, entries[chosen].pos);
}

void ChooseLabel(Fl_Text_Editor* e, SourceLang lang) {
  if (!e || !e->buffer()) return;
  ChooseSymbol(e, FindLabels(Text(e->buffer()), lang), "Label", "Keine Labels gefunden.");
}

void ChooseVariable(Fl_Text_Editor* e, SourceLang lang) {
  if (!e || !e->buffer()) return;
  ChooseSymbol(e, FindVariables(Text(e->buffer()), lang), "Variable", "Keine Variablen gefunden.");
}

SourceLang LangOfKind(int kind) {
  return (kind == KIND_C || kind == KIND_HEADER) ? SourceLang::C : SourceLang::Asm;
}
