// A small borderless window over the editor that never takes the keyboard: the base of
// the word tip and the completion list. It is placed next to a line of the editor and
// kept on the screen.
#pragma once
#include <FL/Fl_Menu_Window.H>

class Popup : public Fl_Menu_Window {
 public:
  Popup(int W, int H);
  // Shows it `W` x `H` with its top left corner at the screen point (x, below); where the
  // screen has no room below, it goes above, its bottom at `above`. A window larger than
  // the screen is made to fit.
  void Place(int x, int below, int above, int W, int H);
};
