// The modal help window: a read-only text display fitted to the text, and one button.
#include "editor/help_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>
#include <sstream>

namespace {

// Used both to measure the text and to show it; if the two differed, the window would no longer
// fit its lines.
constexpr Fl_Font kFont = FL_COURIER;
constexpr Fl_Fontsize kSize = 14;

// Serves the window and the button alike: a window is taken as it is, a button leads to the window
// around it. Hiding is enough, because it ends the wait loop in RunHelpWindow, which owns the
// window.
void CloseWindow(Fl_Widget* w, void*) {
  Fl_Window* win = w->as_window() ? w->as_window() : w->window();
  if (win) win->hide();
}

}  // namespace

void RunHelpWindow(const std::string& title, const std::string& text) {
  // As large as the text needs, within most of the screen; the display scrolls the rest.
  fl_open_display();
  fl_font(kFont, kSize);
  int cols = 20, rows = 0;
  std::istringstream in(text);
  // A newline at the very end adds no row: "a\nb\n" counts as two.
  for (std::string line; std::getline(in, line); ++rows)
    cols = std::max(cols, static_cast<int>(fl_width(line.c_str()) + 0.999));
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int button_h = 30, margin = 10;
  const int W = std::min(cols + 2 * margin + 30, sw * 9 / 10);
  // With 30 rows, a font height of 16 and a work area 1080 high: 30 * 17 + 30 + 30 + 30 = 600,
  // below the limit of 864.
  const int H = std::min(std::max(rows, 3) * (fl_height() + 1) + button_h + 3 * margin + 30, sh * 8 / 10);

  Fl_Group* current = Fl_Group::current();
  // Without this, the new window would become a child of a group that happens to be open; the
  // caller's group is put back once the window is built.
  Fl_Group::current(nullptr);
  Fl_Text_Buffer buffer;  // outlives the window and its display
  buffer.text(text.c_str());
  Fl_Double_Window win(W, H);
  win.copy_label(title.c_str());
  win.callback(CloseWindow);
  Fl_Flex* column = new Fl_Flex(margin, margin, W - 2 * margin, H - 2 * margin, Fl_Flex::COLUMN);
  column->gap(margin);
  Fl_Text_Display* display = new Fl_Text_Display(0, 0, 10, 10);
  display->buffer(&buffer);
  display->textfont(kFont);
  display->textsize(kSize);
  Fl_Flex* buttons = new Fl_Flex(0, 0, 10, button_h, Fl_Flex::ROW);
  // The empty box takes the free width and so pushes the button to the right.
  new Fl_Box(0, 0, 10, 10);
  Fl_Return_Button* close = new Fl_Return_Button(0, 0, 120, button_h, "Schließen");
  close->callback(CloseWindow);
  buttons->fixed(close, 120);
  buttons->end();
  column->fixed(buttons, button_h);
  column->end();
  win.resizable(column);
  win.end();
  Fl_Group::current(current);

  win.set_modal();
  win.hotspot(&win);
  win.show();
  close->take_focus();
  while (win.shown()) Fl::wait();
}
