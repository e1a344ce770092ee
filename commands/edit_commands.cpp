// Cut, copy, paste, undo and redo on the document of the current tab. Each shows the
// cursor's line and column afterwards.
#include "commands/documents.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"

// Handlers read the active document once at the top.
static MyEdi* CurrentEditor() { return ae; }

void cb_Auss(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) {
    Fl_Text_Editor::kf_cut(0, e);
    e->UpdateStatus();
  }
}

void cb_Kopieren(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) Fl_Text_Editor::kf_copy(0, e);
}

void cb_Einf(Fl_Widget*, void*) {
  if (MyEdi* e = CurrentEditor()) {
    Fl_Text_Editor::kf_paste(0, e);
    e->UpdateStatus();
  }
}

// The cursor position that belongs to the restored text is not applied: the view
// stays where it is. The cursor still moves with the text before it.
void cb_Rueckg(Fl_Widget*, void*) {
  int iCPos = 0;
  if (MyEdi* e = CurrentEditor()) {
    e->buffer()->undo(&iCPos);
    e->UpdateStatus();
  }
}

void cb_Wiederherstellen(Fl_Widget*, void*) {
  int iCPos = 0;
  if (MyEdi* e = CurrentEditor()) {
    e->buffer()->redo(&iCPos);
    e->UpdateStatus();
  }
}
