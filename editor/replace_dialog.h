// "E&rsetzen...": the dialog and the replacing it starts.
#pragma once
#include <string>

class Fl_Button;
class Fl_Double_Window;
class Fl_Input;
class Fl_Text_Editor;
class Fl_Widget;
class LongWork;
struct SearchTexts;

enum ReplaceAction { REPLACE_CANCEL = 0, REPLACE_ONE = 1, REPLACE_ALL = 2 };

struct ReplaceAnswer {
  ReplaceAction action = REPLACE_CANCEL;
  std::string search;
  std::string replacement;
};

// The modal dialog "Ersetzen": the search text, the replacement and the buttons
// "Ersetzen" (also Enter), "Alle ersetzen" and "Abbrechen" (also Escape).
class ReplaceDialog {
 public:
  ReplaceDialog(const char* search, const char* replacement);
  ~ReplaceDialog();
  ReplaceDialog(const ReplaceDialog&) = delete;
  ReplaceDialog& operator=(const ReplaceDialog&) = delete;

  // Shows the dialog modally and waits for a button.
  ReplaceAnswer Run();
  // The dialog that Run() shows at this moment, or null. Tests answer through it.
  static ReplaceDialog* Showing();

  // What the buttons do.
  void Press(ReplaceAction a);

  Fl_Double_Window* window() { return win_; }
  Fl_Input* search_input() { return search_; }
  Fl_Input* replace_input() { return replace_; }
  Fl_Button* button(ReplaceAction a);

 private:
  static void cb_button(Fl_Widget*, void*);

  ReplaceAnswer answer_;
  Fl_Double_Window* win_ = nullptr;
  Fl_Input* search_ = nullptr;
  Fl_Input* replace_ = nullptr;
  Fl_Button* one_ = nullptr;
  Fl_Button* all_ = nullptr;
  Fl_Button* cancel_ = nullptr;
};

// Asks with the dialog and replaces in `e`: "Ersetzen" replaces the next match at or
// after the cursor (or the selected match the cursor stands at) and selects the match
// after it; "Alle ersetzen" replaces every match of the text as one undo step and
// reports "N Stellen ersetzt". An empty search text shows the dialog again. The dialog
// offers the last search and replacement texts of `texts` and keeps the new ones there
// (the search text is that of "&Suchen..." too). Does nothing without an editor.
// "Alle ersetzen" is long work of `work`: its progress shows, Escape stops it before
// anything changes ("Alle ersetzen abgebrochen; nichts wurde geändert.").
void AskReplace(Fl_Text_Editor* e, SearchTexts& texts, LongWork* work = nullptr);

// The two actions without the dialog.
void ReplaceOneIn(Fl_Text_Editor* e, const std::string& search, const std::string& replacement);
void ReplaceAllIn(Fl_Text_Editor* e, const std::string& search, const std::string& replacement,
                  LongWork* work = nullptr);
