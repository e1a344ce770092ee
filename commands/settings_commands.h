// "&Einstellungen": the highlighting switch of the active document, and the line-number
// and save-before-build switches of the session. Each reads the tick of its check box,
// which the toolkit has flipped before it calls the handler; the widget argument is the
// menu bar that holds it.
#pragma once
class Fl_Widget;

// Paths of the check boxes in the menu bar.
extern const char* const SYNTAX_ITEM_PATH;
extern const char* const LINENUMBERS_ITEM_PATH;
extern const char* const SAVE_BEFORE_BUILD_ITEM_PATH;
extern const char* const WRAP_SEARCH_ITEM_PATH;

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
