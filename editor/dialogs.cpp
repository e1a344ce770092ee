/*
 * Shows the program's dialogs through free functions that hand the work to one exchangeable
 * backend, by default the one built on FLTK. Functions that take a format string expand it first;
 * after the backend returns, the closed hook runs, if one is set, and only then does the caller
 * get the answer. The file chooser also remembers the folder of the last chosen path and starts
 * there next time. dlg_run_modal shows a caller's own window without the backend, but ends with
 * the same hook.
 */
#include "editor/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "editor/help_window.h"

namespace {

// Texts as the dialogs show them: long lines (paths) wrapped to fit the screen, every
// character literal.
std::string Shown(const char* text) { return LiteralLabelText(WrapLongLines(text ? text : "")); }

// Texts go to FLTK as the argument of a "%s" format, so a percent sign in a path is not read as a
// format directive.
struct FltkDialogs : DialogBackend {
  void message(const char* text) override { fl_message("%s", Shown(text).c_str()); }
  void alert(const char* text) override { fl_alert("%s", Shown(text).c_str()); }
  int choice(const char* text, const char* b0, const char* b1, const char* b2) override {
    return fl_choice("%s", b0, b1, b2, Shown(text).c_str());
  }
  const char* input(const char* label, const char* deflt) override {
    return fl_input("%s", deflt, Shown(label).c_str());
  }
  const char* input_selected(const char* label, const char* deflt) override {
    // The dialog puts the keyboard into its field before it waits for the user; the
    // first turn of its wait selects the text there.
    Fl::add_timeout(0.0, SelectFocusedInput);
    const char* r = input(label, deflt);
    // Takes the timeout back in case the dialog ended before it fired; otherwise it would later
    // select the text of whatever input has the focus.
    Fl::remove_timeout(SelectFocusedInput);
    return r;
  }
  static void SelectFocusedInput(void*) {
    // Cursor at the end and mark at 0 select the whole text. The cast yields null when the focus
    // is nowhere or on another kind of widget, and then nothing happens.
    if (Fl_Input* in = dynamic_cast<Fl_Input*>(Fl::focus())) in->insert_position(in->size(), 0);
  }
  const char* input_offers(const char* label, const char* deflt, const char* offers_label,
                           const std::vector<DlgOffer>& offers) override {
    if (offers.empty()) return input(label, deflt);
    OfferDialog dialog(label, deflt, offers_label, offers);
    const char* r = dialog.Run();
    if (!r) return nullptr;
    answer_ = r;  // valid until the next call, as fl_input's answer
    return answer_.c_str();
  }
  int choose_file(const char* title, int type, std::string& path) override {
    Fl_Native_File_Chooser chooser(0);
    chooser.title(title);
    chooser.type(type & DLG_SAVE_FILE ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                      : Fl_Native_File_Chooser::BROWSE_FILE);
    // GTK's chooser asks in its own dialog; the toolkit's own chooser asks with this text.
    if (type & DLG_CONFIRM_REPLACE) {
      Fl_Native_File_Chooser::file_exists_message = "Die Datei gibt es schon. Ersetzen?";
      chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
    }
    if (!dlg_chooser_folder().empty()) chooser.directory(dlg_chooser_folder().c_str());
    int r = chooser.show();
    // show() returns 0 for a chosen file, 1 for cancel and -1 for an error; `path` changes only on
    // 0.
    if (r == 0) path = chooser.filename() ? chooser.filename() : "";
    return r;
  }
  int popup(const std::vector<PopupItem>& items) override {
    // The extra, zeroed item ends the menu, as FLTK requires. The labels point into `items`, which
    // outlives the popup.
    std::vector<Fl_Menu_Item> menu(items.size() + 1, Fl_Menu_Item{});
    for (size_t i = 0; i < items.size(); ++i) {
      menu[i].label(items[i].label.c_str());
      menu[i].labelsize(14);
      if (!items[i].active) menu[i].deactivate();
    }
    const Fl_Menu_Item* chosen = menu[0].popup(Fl::event_x(), Fl::event_y());
    // The distance from the first entry is the index into `items`; -1 means that nothing was
    // chosen.
    return chosen ? static_cast<int>(chosen - menu.data()) : -1;
  }
  void help(const char* title, const char* text) override { RunHelpWindow(title, text); }

 private:
  std::string answer_;
};

std::string& ChooserFolder() {
  static std::string folder;
  return folder;
}

FltkDialogs fltk_dialogs;
// Never null: dlg_set_backend turns null into the built-in backend, so the functions below call it
// unchecked.
DialogBackend* backend = &fltk_dialogs;
void (*closed_hook)() = nullptr;

void dlg_closed() {
  if (closed_hook) closed_hook();
}

std::string vformat(const char* fmt, va_list ap) {
  va_list ap2;
  va_copy(ap2, ap);
  // This first pass only measures, and it uses up its argument list, hence the copy. A result of 5
  // characters needs a buffer of 6 for the closing NUL.
  int n = vsnprintf(nullptr, 0, fmt, ap2);
  va_end(ap2);
  if (n < 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  vsnprintf(buf.data(), buf.size(), fmt, ap);
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

DialogBackend* dlg_set_backend(DialogBackend* b) {
  // Reports the built-in backend as null, so a caller can restore the earlier state by passing the
  // result back in.
  DialogBackend* before = backend == &fltk_dialogs ? nullptr : backend;
  backend = b ? b : &fltk_dialogs;
  return before;
}

void dlg_message(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  backend->message(s.c_str());
  dlg_closed();
}

void dlg_alert(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  backend->alert(s.c_str());
  dlg_closed();
}

int dlg_choice(const char* fmt, const char* b0, const char* b1, const char* b2, ...) {
  va_list ap;
  // The arguments for `fmt` follow the three button texts, so the list starts after b2.
  va_start(ap, b2);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  const int r = backend->choice(s.c_str(), b0, b1, b2);
  dlg_closed();
  return r;
}

const char* dlg_input(const char* label, const char* deflt) {
  const char* r = backend->input(label, deflt);
  dlg_closed();
  return r;
}

const char* dlg_input_selected(const char* label, const char* deflt) {
  const char* r = backend->input_selected(label, deflt);
  dlg_closed();
  return r;
}

const char* dlg_input_offers(const char* label, const char* deflt, const char* offers_label,
                             const std::vector<DlgOffer>& offers) {
  const char* r = backend->input_offers(label, deflt, offers_label, offers);
  // The hook runs before the caller can read `r`, so it must not ask for another input: the
  // built-in backend keeps its answer only until the next call.
  dlg_closed();
  return r;
}

int dlg_choose_file(const char* title, int type, std::string& path) {
  int r = backend->choose_file(title, type, path);
  dlg_closed();
  if (r == 0) {
    size_t slash = path.rfind('/');
    // `/home/a.c` gives `/home`; for `/a.c` the slash is at 0 and the folder is `/` instead of an
    // empty string. A path without a slash leaves the folder as it was.
    if (slash != std::string::npos) ChooserFolder() = slash ? path.substr(0, slash) : "/";
  }
  return r;
}

int dlg_popup(const std::vector<PopupItem>& items) {
  const int r = backend->popup(items);
  dlg_closed();
  return r;
}

void dlg_help(const std::string& title, const std::string& text) {
  backend->help(title.c_str(), text.c_str());
  dlg_closed();
}

void dlg_set_closed_hook(void (*hook)()) { closed_hook = hook; }

// Blocks until the window is hidden, and does not delete it. `shown` runs once, after show() and
// before the first wait, so it can work on the visible window.
void dlg_run_modal(Fl_Window* w, void (*shown)(void*), void* data) {
  w->set_modal();
  w->hotspot(w);
  w->show();
  if (shown) shown(data);
  while (w->shown()) Fl::wait();
  dlg_closed();
}

void dlg_set_chooser_folder(const std::string& folder) { ChooserFolder() = folder; }

const std::string& dlg_chooser_folder() { return ChooserFolder(); }
