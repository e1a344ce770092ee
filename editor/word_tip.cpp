// The word tip: a resting mouse, the help of its word, a popup below the word.
#include "editor/word_tip.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>

#include "editor/MyEdi.h"
#include "editor/display_internals.h"
#include "editor/popup.h"

namespace {

constexpr Fl_Font kFont = FL_COURIER;
constexpr Fl_Fontsize kSize = 13;
constexpr int kPad = 5;

// The lines in a font of fixed width, on the tooltip colour.
class TipWindow : public Popup {
 public:
  TipWindow() : Popup(10, 10) { set_tooltip_window(); }
  std::vector<std::string> lines;

  void draw() override {
    fl_color(Fl_Tooltip::color());
    fl_rectf(0, 0, w(), h());
    fl_color(FL_DARK3);
    fl_rect(0, 0, w(), h());
    fl_font(kFont, kSize);
    fl_color(Fl_Tooltip::textcolor());
    // All rows share the font's line height. fl_draw takes a baseline, so row i sits at kPad + (i
    // + 1) * row less the descent.
    const int row = fl_height();
    for (size_t i = 0; i < lines.size(); ++i)
      fl_draw(lines[i].c_str(), kPad, kPad + static_cast<int>(i) * row + row - fl_descent());
  }
};

}  // namespace

WordTip::WordTip() = default;

// The toolkit's timeout holds a bare pointer to this object, so it must be gone before the object
// is.
WordTip::~WordTip() { Cancel(); }

void WordTip::Cancel() {
  Fl::remove_timeout(Rest, this);
  pending_ = -1;
}

bool WordTip::Showing() const { return window_ && window_->shown() && window_->visible(); }

// The window is only hidden, so that the next tip can use it again. The word and lines are emptied
// with it.
void WordTip::Hide() {
  Cancel();
  shown_ = WordHelp();
  lines_.clear();
  if (window_) window_->hide();
}

void WordTip::Rest(void* self) {
  WordTip* t = static_cast<WordTip*>(self);
  // pending_ goes in by value: ShowFor starts with Cancel, which sets the member back to -1.
  if (t->editor_ && t->pending_ >= 0) t->ShowFor(*t->editor_, t->pending_);
}

void WordTip::ShowFor(MyEdi& e, int pos) {
  Cancel();
  WordHelp w = HelpAtChar(e, pos, e.buffer() && e.buffer()->length() <= kSymbolsUpTo);
  Fl_Window* win = e.window();
  int x = 0, y = 0;
  // x and y are set only by position_to_xy, the last test, which fails when the word's start is
  // not in view.
  if (w.help.empty() || !win || !e.visible_r() || !e.position_to_xy(w.start, &x, &y)) {
    Hide();
    return;
  }
  shown_ = std::move(w);
  lines_.assign(1, shown_.help.title);
  for (const std::string& l : shown_.help.lines) {
    // The title counts as a line. With 24 as the limit, 23 lines of help fit beside it; a 24th is
    // replaced by the note, which makes 25 rows.
    if (lines_.size() == kMaxLines) {
      lines_.push_back("… (F1: alles)");
      break;
    }
    lines_.push_back(l);
  }
  if (!window_) window_ = std::make_unique<TipWindow>();
  TipWindow* tip = static_cast<TipWindow*>(window_.get());
  tip->lines = lines_;
  fl_open_display();
  fl_font(kFont, kSize);
  int width = 0;
  // Rounds up, so that a width of 100.2 gives 101 pixels and the last letter is not cut.
  for (const std::string& l : lines_) width = std::max(width, static_cast<int>(fl_width(l.c_str()) + 0.999));
  const int height = static_cast<int>(lines_.size()) * fl_height();
  const int row = std::max(DisplayRowHeight(&e), 1);
  tip->Place(win->x_root() + x, win->y_root() + y + row + 2, win->y_root() + y - 2, width + 2 * kPad,
             height + 2 * kPad);
}

bool WordTip::Handle(MyEdi& e, int event) {
  switch (event) {
    case FL_ENTER:
    case FL_MOVE: {
      const DisplayArea a = DisplayTextArea(&e);
      const int mx = Fl::event_x(), my = Fl::event_y();
      if (mx < a.x || mx >= a.x + a.w || my < a.y || my >= a.y + a.h || !e.buffer()) {
        Hide();
        break;
      }
      const int pos = DisplayCharAt(&e, mx, my);
      // The end is exclusive: for a word at [10, 13), characters 10 to 12 keep the tip and 13
      // takes it away.
      if (Showing() && editor_ == &e && pos >= shown_.start && pos < shown_.end) break;
      if (Showing()) Hide();
      editor_ = &e;
      pending_ = pos;
      // Each move drops the timeout of the one before, so the delay counts from the last move and
      // at most one timeout waits.
      Fl::remove_timeout(Rest, this);
      Fl::add_timeout(kDelay, Rest, this);
      break;
    }
    case FL_LEAVE:
    case FL_PUSH:
    case FL_DRAG:
    case FL_KEYBOARD:
    case FL_MOUSEWHEEL:
    case FL_HIDE:
    case FL_UNFOCUS:
      Hide();
      break;
    default:
      break;
  }
  return false;
}
