// The debug pane's widths measured in the fonts it draws with (opening the display for
// it), so that every value fits its box whatever fonts the machine has.
#pragma once
#include <FL/Enumerations.H>

#include <initializer_list>

// The register sheet: its columns of registers, the PSW flags, the column of the ports
// and the time, and the whole sheet.
struct PaneSheet {
  int name = 0, hex = 0, bin = 0, col = 0;
  int flag = 0;
  int time_name = 0, time = 0, zero = 20, time_col = 0;
  int w = 0;
};
const PaneSheet& DebugPaneSheet();

// The widest of `texts` in `font` at `size`, with a little room at the sides.
int WidestText(Fl_Font font, int size, std::initializer_list<const char*> texts);
// Width of `n` characters of the fixed-width font `font` at `size`.
int CharsWide(Fl_Font font, int size, int n);
