// "&Einstellungen": the highlighting switch of the active document, the line-number,
// save-before-build, editor and stop-at-main switches of the session, the target chip and
// its clock. Each switch reads the tick of its check box, which the toolkit has flipped
// before it calls the handler; the widget argument is the menu bar that holds it.
#pragma once
class Fl_Widget;

// Paths of the check boxes in the menu bar.
extern const char* const SYNTAX_ITEM_PATH;
extern const char* const LINENUMBERS_ITEM_PATH;
extern const char* const SAVE_BEFORE_BUILD_ITEM_PATH;
extern const char* const WRAP_SEARCH_ITEM_PATH;
extern const char* const STOP_AT_MAIN_ITEM_PATH;
extern const char* const AUTO_INDENT_ITEM_PATH;
extern const char* const COST_COLUMN_ITEM_PATH;
extern const char* const ASM_UPPER_ITEM_PATH;

// Switches highlighting of the active document as the tick says and restyles it; without
// a document the tick goes off again.
void menu_syntax_cb(Fl_Widget*, void*);
// Shows or hides the line-number column in every tab and keeps the choice.
void cb_Zeilennummern(Fl_Widget*, void*);
// "Vor dem Übersetzen speichern": Uebersetzen saves the active document first, Make and
// Clean every modified document in its folder (on at first; kept in the settings).
void cb_SaveBeforeBuild(Fl_Widget*, void*);
// "Suche am Ende von vorn fortsetzen": a search with nothing after (before) the cursor
// goes on from the start (the end) of the text (off at first; kept in the settings).
void cb_WrapSearch(Fl_Widget*, void*);
// "Bei main anhalten": debugging a C program starts stopped at main (on at first; kept).
void cb_StopAtMain(Fl_Widget*, void*);
// "Taktfrequenz...": asks for the target's clock ("11,0592 MHz", "12000000"), which the
// debugger's time goes by; a value that is no frequency is refused in words.
void cb_Taktfrequenz(Fl_Widget*, void*);
// "Automatisch einrücken": Enter keeps the indentation of the line above (on at first).
void cb_AutoIndent(Fl_Widget*, void*);
// "Bytes und Zyklen": the column of each line's bytes and cycles after a build, and the
// sum of the selected lines in the status bar (on at first).
void cb_CostColumn(Fl_Widget*, void*);
// "Assembler in Großbuchstaben": completion and the keyword lists write assembler
// keywords in capitals (off at first: lower case).
void cb_AsmUpper(Fl_Widget*, void*);
// "Z&ielsystem...": the target chip of the open project, or the default without one.
void cb_Zielsystem(Fl_Widget*, void*);
