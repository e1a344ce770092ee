#include "editor/gotoline.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include "editor/MyEdi.h"

void CursorMoved(Fl_Text_Display* e) {
  e->recalc_display();
  if (MyEdi* m = dynamic_cast<MyEdi*>(e)) m->UpdateStatus();
}

void GoToPosition(Fl_Text_Display* e, int pos) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return;
  if (pos < 0) pos = 0;
  if (pos > b->length()) pos = b->length();
  b->unselect();
  e->insert_position(pos);
  if (MyEdi* m = dynamic_cast<MyEdi*>(e)) m->ShowCursor();
  else e->show_insert_position();
  CursorMoved(e);
}

void GoToLine(Fl_Text_Display* e, int line) {
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return;
  if (line < 1) line = 1;
  int pos = 0;
  if (const MyEdi* m = dynamic_cast<const MyEdi*>(e)) {
    pos = m->LineStartOf(line);
  } else {
    // skip_lines stops at the end of the text; the start of the line it reached is then
    // the start of the last line.
    pos = b->line_start(b->skip_lines(0, line - 1));
  }
  GoToPosition(e, pos);
}
