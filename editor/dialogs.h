// The one seam through which the program talks to the user in modal dialogs and the
// file chooser. Production shows the FLTK dialogs; a test installs its own backend to
// answer them and to read the exact text shown.
#pragma once
#include <string>
#include <vector>

#include "editor/offer_dialog.h"

// An item of a pop-up menu; an inactive one is shown greyed.
struct PopupItem {
  std::string label;
  bool active = true;
};

struct DialogBackend {
  virtual ~DialogBackend() = default;
  virtual void message(const char* text) = 0;
  virtual void alert(const char* text) = 0;
  // Buttons b0..b2 (b2 may be null); returns the index of the pressed button.
  virtual int choice(const char* text, const char* b0, const char* b1, const char* b2) = 0;
  // Returns the confirmed text, or null when cancelled. The text stays valid until the
  // next call.
  virtual const char* input(const char* label, const char* deflt) = 0;
  // The same with the default text selected, so that typing replaces it.
  virtual const char* input_selected(const char* label, const char* deflt) { return input(label, deflt); }
  // The same with a list of offers under the field, each of which puts its text into the
  // field when chosen. A backend that shows no list asks as input() does.
  virtual const char* input_offers(const char* label, const char* deflt, const char* offers_label,
                                   const std::vector<DlgOffer>& offers) {
    return input(label, deflt);
  }
  // type: DLG_OPEN_FILE or DLG_SAVE_FILE, the latter with DLG_CONFIRM_REPLACE when the
  // chooser must ask before an existing file is chosen (declining counts as cancelled).
  // Returns 0 when a file was chosen and stores its path in `path`, 1 when cancelled,
  // -1 on failure.
  virtual int choose_file(const char* title, int type, std::string& path) = 0;
  // A pop-up menu at the mouse; the index of the item chosen, -1 when none was.
  virtual int popup(const std::vector<PopupItem>& items) { return -1; }
  // A help text under a title (F1), in a font of fixed width; returns when it is closed.
  virtual void help(const char* title, const char* text) = 0;
};

enum { DLG_OPEN_FILE = 0, DLG_SAVE_FILE = 1, DLG_CONFIRM_REPLACE = 2 };

// Installs a backend; null restores the FLTK dialogs.
DialogBackend* dlg_set_backend(DialogBackend* b);

// printf-style wrappers of fl_message, fl_alert, fl_choice and fl_input.
void dlg_message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dlg_alert(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int dlg_choice(const char* fmt, const char* b0, const char* b1, const char* b2, ...)
    __attribute__((format(printf, 1, 5)));
const char* dlg_input(const char* label, const char* deflt);
// fl_input with the default text selected: typing replaces it (the search text, a
// proposed name or clock).
const char* dlg_input_selected(const char* label, const char* deflt);
// The input dialog with offers (editor/offer_dialog.h), `offers_label` before the list.
const char* dlg_input_offers(const char* label, const char* deflt, const char* offers_label,
                             const std::vector<DlgOffer>& offers);
int dlg_choose_file(const char* title, int type, std::string& path);
// A pop-up menu at the mouse (the editor's context menu): the index of the item chosen,
// -1 when it was closed without one.
int dlg_popup(const std::vector<PopupItem>& items);
// Shows a help text (editor/help_window.h) until the user closes it.
void dlg_help(const std::string& title, const std::string& text);

// Runs after every dialog and chooser has closed; the layer that owns the window sets it
// to give the keyboard back to the active editor.
void dlg_set_closed_hook(void (*hook)());
// Shows a modal window of the program's own (the lists, "Ersetzen") over the main window
// and waits until it is hidden; `shown` runs once it is up (to put the keyboard in it).
// Ends like every dialog, with the hook above.
class Fl_Window;
void dlg_run_modal(Fl_Window* w, void (*shown)(void*) = nullptr, void* data = nullptr);

// The folder the file chooser starts in; empty lets the chooser pick. Every file
// chosen makes its folder the next start folder.
void dlg_set_chooser_folder(const std::string& folder);
const std::string& dlg_chooser_folder();

// Sets the toolkit's dialog buttons ("Schließen", "OK", "Abbrechen", "Ja", "Nein") and
// the texts of its own file chooser to German. Called once at start-up.
void SetGermanToolkitTexts();

// Longest line, in characters, of a text shown in a dialog: with the dialog font even
// a line of the widest characters keeps the dialog inside a 1280-pixel screen.
enum { DLG_LINE_CHARS = 72 };
// Breaks every line longer than `max` characters into pieces, after a '/' where one
// lies in the piece (else after a blank, else after `max` characters). Nothing but
// the line breaks is added.
std::string WrapLongLines(const std::string& text, size_t max = DLG_LINE_CHARS);
// The text as a toolkit label that shows it literally ('@' doubled, which the label
// drawing takes as one '@' instead of the start of a symbol).
std::string LiteralLabelText(const std::string& text);
