#include "editor/replace_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Editor.H>

#include <cstring>

#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "editor/gotoline.h"
#include "editor/replace.h"
#include "editor/search.h"
#include "services/longwork.h"

ReplaceDialog::ReplaceDialog(const char* search, const char* replacement) {
  win_ = new Fl_Double_Window(430, 120, "Ersetzen");
  win_->user_data(this);
  win_->callback(cb_button, this);  // Escape and the window manager's close button
  search_ = new Fl_Input(130, 10, 290, 26, "Suchen nach:");
  search_->value(search ? search : "");
  replace_ = new Fl_Input(130, 44, 290, 26, "Ersetzen durch:");
  replace_->value(replacement ? replacement : "");
  one_ = new Fl_Return_Button(10, 82, 130, 28, "Ersetzen");
  all_ = new Fl_Button(150, 82, 130, 28, "Alle ersetzen");
  cancel_ = new Fl_Button(290, 82, 130, 28, "Abbrechen");
  for (Fl_Button* b : {one_, all_, cancel_}) b->callback(cb_button, this);
  win_->end();
}

ReplaceDialog::~ReplaceDialog() { delete win_; }

ReplaceDialog* ReplaceDialog::Showing() {
  // The dialog's window carries it as its user data.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->callback() == cb_button && w->shown()) return static_cast<ReplaceDialog*>(w->user_data());
  return nullptr;
}

Fl_Button* ReplaceDialog::button(ReplaceAction a) {
  return a == REPLACE_ONE ? one_ : a == REPLACE_ALL ? all_ : cancel_;
}

ReplaceAnswer ReplaceDialog::Run() {
  // Starts as a cancel, so an answer from an earlier run cannot come back.
  answer_ = ReplaceAnswer();
  dlg_run_modal(win_, [](void* v) {
    Fl_Input* search = static_cast<ReplaceDialog*>(v)->search_;
    search->take_focus();
    search->insert_position(search->size(), 0);  // all of it selected, ready to retype
  }, this);
  return answer_;
}

void ReplaceDialog::Press(ReplaceAction a) {
  answer_.action = a;
  answer_.search = search_->value();
  answer_.replacement = replace_->value();
  win_->hide();
}

void ReplaceDialog::cb_button(Fl_Widget* w, void* v) {
  ReplaceDialog* d = static_cast<ReplaceDialog*>(v);
  // The window itself also calls this, and like any sender other than one_ or all_ it counts as a
  // cancel.
  d->Press(w == d->one_ ? REPLACE_ONE : w == d->all_ ? REPLACE_ALL : REPLACE_CANCEL);
}

void ReplaceOneIn(Fl_Text_Editor* e, const std::string& search, const std::string& replacement) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b || search.empty()) return;
  int from = e->insert_position();
  // A match that is selected with the cursor at one of its ends (as the search and the
  // previous replacement leave it) is the one to replace.
  int ss = 0, se = 0, ms = 0, me = 0;
  // In "foo foo" with 0..3 selected and the cursor at 3, a search from the cursor would find the
  // second word, so `from` goes back to 0. The fresh search checks that the selection is exactly
  // one match.
  if (b->selection_position(&ss, &se) && (from == ss || from == se) &&
      FindNoCase(b, ss, search.c_str(), &ms, &me) && ms == ss && me == se)
    from = ss;
  int s = 0, end = 0;
  // Replacing with "x" gives "x foo" and end = 1. The next search starts there, so a replacement
  // that contains the search text is not matched again.
  if (!ReplaceNext(b, from, search.c_str(), replacement.c_str(), &s, &end)) {
    dlg_alert("Text '%s' nicht gefunden!", search.c_str());
    return;
  }
  // Show the next match, selected as the search selects it.
  if (FindNoCase(b, end, search.c_str(), &ms, &me)) {
    b->select(ms, me);
    e->insert_position(me);
  } else {
    b->unselect();
    e->insert_position(end);
  }
  e->show_insert_position();
  CursorMoved(e);
}

void ReplaceAllIn(Fl_Text_Editor* e, const std::string& search, const std::string& replacement, LongWork* work) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b || search.empty()) return;
  int cursor = e->insert_position();
  if (work) work->Begin("Alle ersetzen");
  int n = ReplaceAll(b, search.c_str(), replacement.c_str(), &cursor, kMaxTextLength, work);
  if (work) work->End();
  if (n == -2) {
    dlg_message("Alle ersetzen abgebrochen; nichts wurde geändert.");
    return;
  }
  if (n < 0) {
    const MyEdi* doc = dynamic_cast<const MyEdi*>(e);
    dlg_alert("Alle ersetzen abgebrochen: der Text von --%s-- würde länger als 2 GiB.\nNichts wurde geändert.",
              doc ? doc->FPath : "");
    return;
  }
  if (n == 0) {
    dlg_alert("Text '%s' nicht gefunden!", search.c_str());
    return;
  }
  b->unselect();
  e->insert_position(cursor);
  e->show_insert_position();
  CursorMoved(e);
  if (n == 1)
    dlg_message("1 Stelle ersetzt");
  else
    dlg_message("%d Stellen ersetzt", n);
}

void AskReplace(Fl_Text_Editor* e, SearchTexts& texts, LongWork* work) {
  if (!e || !e->buffer()) return;
  for (;;) {
    ReplaceDialog d(texts.text.c_str(), texts.replacement.c_str());
    ReplaceAnswer a = d.Run();
    if (a.action == REPLACE_CANCEL) return;
    texts.replacement = a.replacement;
    if (a.search.empty()) continue;
    texts.SetText(a.search.c_str());
    if (a.action == REPLACE_ONE)
      ReplaceOneIn(e, a.search, a.replacement);
    else
      ReplaceAllIn(e, a.search, a.replacement, work);
    return;
  }
}
