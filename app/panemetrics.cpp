/*
 * Measures sample strings in the toolkit's fonts and adds the widest of them up into the debug
 * pane's sheet, which is worked out once and then kept.
 */
#include "app/panemetrics.h"

#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>

namespace {

constexpr Fl_Font kValueFont = FL_COURIER;
constexpr int kSize = 12;
constexpr int kFlagsPerRow = 4;
constexpr int kColGap = 6;

}  // namespace

int WidestText(Fl_Font font, int size, std::initializer_list<const char*> texts) {
  fl_open_display();
  fl_font(font, size);
  double w = 0;
  for (const char* t : texts) w = std::max(w, fl_width(t));
  // Rounds a fraction up before the margin: 41.2 becomes 42, then 48.
  return static_cast<int>(w + 0.999) + 6;
}

int CharsWide(Fl_Font font, int size, int n) {
  fl_open_display();
  fl_font(font, size);
  // Rounds once, after multiplying: ten characters of 7.2 take 72, where rounding each one first
  // would give 80.
  return static_cast<int>(fl_width("0") * n + 0.999);
}

const PaneSheet& DebugPaneSheet() {
  static PaneSheet s;
  // A nonzero total width marks the sheet as filled, so w has to be assigned last.
  if (s.w) return s;
  s.name = WidestText(FL_HELVETICA_BOLD, kSize, {"PC", "PSW", "DPTR", "R7", "P3"});
  s.hex = WidestText(kValueFont, kSize, {"0x0000"});
  s.bin = WidestText(kValueFont, kSize, {"00000000"});
  s.flag = WidestText(kValueFont, kSize - 1, {"RS1=0"});
  s.col = std::max(s.name + s.hex + s.bin, kFlagsPerRow * s.flag);
  s.time_name = WidestText(FL_HELVETICA_BOLD, kSize, {"Takte", "Zeit", "seit Halt", "Stoppuhr"});
  s.time = WidestText(kValueFont, kSize - 1, {"12.345,678 ms"});
  s.time_col = std::max(s.time_name + s.time + s.zero, s.col);
  s.w = 2 * s.col + s.time_col + 2 * kColGap + 4;
  return s;
}
