// Commands that move the cursor of a document: to a line ("&Zu Zeile"), to a bookmark
// (Lesezeichen "&Liste") or to a label or variable definition ("&Label", "&Variable").
// Each takes the editor to act on and does nothing without one.
#pragma once
#include "core/symbols.h"

class Fl_Text_Editor;
class MyEdi;

// Asks "Zu Zeile:" and puts the cursor at the start of that line (see ParseGoToLine).
// An answer that is no number is refused with "'...' ist keine Zeilennummer!".
void AskGoToLine(Fl_Text_Editor* e);

// Lists the bookmarks of `e` ("Lesezeichen"), each as its line number and line text,
// and moves the cursor to the chosen one. Without bookmarks it says
// "Keine Lesezeichen gesetzt." instead.
void ChooseBookmark(MyEdi* e);

// Lists the labels ("Label") or variables ("Variable") that the current text of `e`
// defines, read as `lang`, and moves the cursor to the chosen definition. When there
// are none it says "Keine Labels gefunden." or "Keine Variablen gefunden.".
void ChooseLabel(Fl_Text_Editor* e, SourceLang lang);
void ChooseVariable(Fl_Text_Editor* e, SourceLang lang);

// How a document of file kind `kind` (the editor's kind flag) is read for the lists:
// C sources and headers as C, everything else as assembler.
SourceLang LangOfKind(int kind);
