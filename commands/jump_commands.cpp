/*
 * Moves the cursor of the active editor to a line or a symbol, or hands the editor to the keyword
 * chooser. The menu callbacks at the end only fetch the editor and its language; the helpers above
 * them do the work on whichever editor they are given. Symbol lists are built from a fresh copy of
 * the text at each call, so their positions match what the buffer holds at that moment.
 */
#include "commands/jump_commands.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/gotoline.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/gotoline.h"
#include "editor/keyword_chooser.h"
#include "editor/linenumbers.h"
#include "editor/list_chooser.h"
#include "workspace/workspace.h"

namespace {

MyEdi* CurrentEditor() {
  Workspace* ws = Workspace::Current();
  return ws ? ws->Active() : nullptr;
}

// The buffer returns an allocated copy that the caller must free, so it is moved into a string and
// released here.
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
  // Names keep the order of the symbols, so the chosen row indexes both: row 2 jumps to
  // symbols[2].pos. A negative result leaves the cursor alone.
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
  // The line count is taken after the dialog has closed and goes in as the limit for the parser.
  if (!ParseGoToLine(answer, LineCount(e->buffer()), &line)) {
    dlg_alert("'%s' ist keine Zeilennummer!", answer);
    return;
  }
  GoToLine(e, line);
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
  // Headers count as C although they open without highlighting; a document of no known kind falls
  // to assembler.
  return (kind == KIND_C || kind == KIND_HEADER) ? SourceLang::C : SourceLang::Asm;
}

void cb_ZuZeile(Fl_Widget*, void*) { AskGoToLine(CurrentEditor()); }

void cb_Variable(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) ChooseVariable(e, LangOfKind(e->GetFlag(EF_KIND)));
}

void cb_Label(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) ChooseLabel(e, LangOfKind(e->GetFlag(EF_KIND)));
}

void cb_SFR(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_SFR); }
void cb_SBit(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_SBIT); }
void cb_Mnemonic(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_MNEMONIC); }
void cb_CKeyword(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_C_KEYWORD); }
void cb_Direktive(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_DIRECTIVE); }
void cb_AsmDirektive(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_ASM_DIRECTIVE); }
void cb_CTypes(Fl_Widget*, void*) { ChooseKeyword(CurrentEditor(), KW_C_TYPES); }
