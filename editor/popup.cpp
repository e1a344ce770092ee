// Placing a popup beside a line of the editor, on the screen.
#include "editor/popup.h"

#include <FL/Fl.H>

#include <algorithm>

Popup::Popup(int W, int H) : Fl_Menu_Window(W, H) {
  end();
  box(FL_BORDER_BOX);
}

void Popup::Place(int x, int below, int above, int W, int H) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh, x, below);
  W = std::min(W, sw);
  H = std::min(H, sh);
  int y = below;
  if (y + H > sy + sh) y = above - H >= sy ? above - H : sy + sh - H;
  x = std::max(sx, std::min(x, sx + sw - W));
  resize(x, y, W, H);
  if (!shown()) show();
  else redraw();
}
