// The indenting Enter, bound in the editor's own key table.
#include "editor/autoindent.h"

#include <FL/Fl_Text_Buffer.H>

#include <string>

#include "core/indent.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"

namespace {

// One insert, so that one undo takes the line break and its indentation back.
int IndentingEnter(int key, Fl_Text_Editor* t) {
  MyEdi* e = dynamic_cast<MyEdi*>(t);
  Fl_Text_Buffer* b = t->buffer();
  if (!e || !b || !e->Sense().auto_indent) return Fl_Text_Editor::kf_enter(key, t);
  if (b->selected()) {
    t->insert_position(b->primary_selection()->start());
    b->remove_selection();
  }
  const int pos = t->insert_position();
  const int ls = b->line_start(pos);
  std::string before;
  if (pos > ls) ReadRange(b, ls, pos, before);
  t->insert(("\n" + LeadingWhitespace(before)).c_str());
  t->show_insert_position();
  t->set_changed();
  if (t->when() & FL_WHEN_CHANGED) t->do_callback(FL_REASON_CHANGED);
  return 1;
}

}  // namespace

void InstallAutoIndent(MyEdi* e) {
  e->add_key_binding(FL_Enter, FL_TEXT_EDITOR_ANY_STATE, IndentingEnter);
  e->add_key_binding(FL_KP_Enter, FL_TEXT_EDITOR_ANY_STATE, IndentingEnter);
}
