/*
 * Stacks picture buttons top to bottom, one pixel apart.
 */
#include "app/EdiTbar.h"

#include <FL/Fl_Button.H>

EdiTbar::EdiTbar(int X, int Y, int W, int H) : Fl_Pack(X, Y, W, H) {
  type(Fl_Pack::VERTICAL);
  box(FL_NO_BOX);
  spacing(1);
  end();
}

EdiTbar::~EdiTbar() {}

void EdiTbar::AddButton(const char* name, Fl_Pixmap* img, Fl_Callback* cb, void* data) {
  // The constructor closed the group; reopening it makes the new button its child.
  begin();
  Fl_Button* b = new Fl_Button(0, 0, 34, 34);
  b->box(FL_UP_BOX);
  b->clear_visible_focus();  // the editor keeps the keyboard focus
  if (name) b->tooltip(name);
  if (img) b->image(img);
  if (cb) b->callback(cb, data);
  end();
}
