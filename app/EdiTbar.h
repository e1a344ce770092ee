// The vertical tool bar along the left edge: a pack of picture buttons.
#pragma once
#include <FL/Fl_Pack.H>
#include <FL/Fl_Pixmap.H>

#include <vector>

class EdiTbar : public Fl_Pack {
 public:
  EdiTbar(int X, int Y, int W, int H);
  ~EdiTbar() override;
  // Appends a 34 x 34 button that never takes the keyboard focus.
  void AddButton(const char* name, Fl_Pixmap* img, Fl_Callback* cb, void* data);
};

enum { TOOLBAR_BUTTONS = 15 };

// The fifteen tool-bar images, made from the compiled-in XPM data; the caller owns them.
std::vector<Fl_Pixmap*> CreateToolbarImages();
// Adds the fifteen buttons in their fixed order.
void AddToolbarButtons(EdiTbar* bar, const std::vector<Fl_Pixmap*>& images);
