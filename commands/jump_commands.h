// Going to a line ("&Zu Zeile") or to a label or variable definition ("&Label",
// "&Variable"), and inserting a word of the keyword lists ("&Schlüsselworte"), in the
// active document. The helpers below take the editor to act on and do nothing without
// one.
#pragma once
#include "core/symbols.h"

class Fl_Text_Editor;
class Fl_Widget;

void cb_ZuZeile(Fl_Widget*, void*);
void cb_Variable(Fl_Widget*, void*);
void cb_Label(Fl_Widget*, void*);
void cb_SFR(Fl_Widget*, void*);
void cb_SBit(Fl_Widget*, void*);
void cb_Mnemonic(Fl_Widget*, void*);
void cb_CKeyword(Fl_Widget*, void*);
void cb_Direktive(Fl_Widget*, void*);
void cb_AsmDirektive(Fl_Widget*, void*);
void cb_CTypes(Fl_Widget*, void*);

// Asks "Zu Zeile:" and puts the cursor at the start of that line (see ParseGoToLine).
// An answer that is no number is refused with "'...' ist keine Zeilennummer!".
void AskGoToLine(Fl_Text_Editor* e);

// Lists the labels ("Label") or variables ("Variable") that the current text of `e`
// defines, read as `lang`, and moves the cursor to the chosen definition. When there
// are none it says "Keine Labels gefunden." or "Keine Variablen gefunden.".
void ChooseLabel(Fl_Text_Editor* e, SourceLang lang);
void ChooseVariable(Fl_Text_Editor* e, SourceLang lang);

// How a document of file kind `kind` (the editor's kind flag) is read for the lists:
// C sources and headers as C, everything else as assembler.
SourceLang LangOfKind(int kind);
