#include "commands/edit_commands.h"

#include "editor/MyEdi.h"
#include "workspace/workspace.h"

namespace {

// Handlers read the active document once at the top.
MyEdi* CurrentEditor() {
  Workspace* ws = Workspace::Current();
  return ws ? ws->Active() : nullptr;
}

}  // namespace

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
