#include "app/layout.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/Fl_Window.H>
#include <FL/platform.H>

#include <algorithm>

#include "app/debugpane.h"
#include "app/msgpane.h"
#include "services/settings.h"

namespace {

constexpr int kTabLabelSize = 16;  // the editors' label size (Documents::Add)
constexpr int kTabsMinW = 200;
constexpr int kTabsMinLines = 5;
constexpr int kLineHeight = 20;    // a line of the editors' 16-pixel font
constexpr int kMessageH = 160;     // the message pane's height until one is dragged

}  // namespace

DocTabs::DocTabs(int X, int Y, int W, int H) : Fl_Tabs(X, Y, W, H) {
  // The keyboard belongs to the editor; a click on a tab activates its document.
  clear_visible_focus();
}

int DocTabs::TabRowHeight() {
  static int height = 0;
  if (!height) {
    // Measuring a font needs an open display, and this can run before a window shows.
    fl_open_display();
    fl_font(FL_HELVETICA, kTabLabelSize);
    height = fl_height() + 10;
  }
  return height;
}

void DocTabs::Place(Fl_Widget* c) {
  // A group lower than the tab row gives an editor height 0, not a negative one.
  const int row = std::min(TabRowHeight(), h());
  c->resize(x(), y() + row, w(), h() - row);
}

void DocTabs::resize(int X, int Y, int W, int H) {
  // Skips Fl_Tabs::resize, which would scale the children; Place sets each one exactly.
  Fl_Widget::resize(X, Y, W, H);
  redraw_tabs();
  for (int i = 0; i < children(); ++i) Place(child(i));
  init_sizes();
}

int DocTabs::on_insert(Fl_Widget* c, int index) {
  Place(c);
  return Fl_Tabs::on_insert(c, index);
}

WorkArea::WorkArea(int X, int Y, int W, int H, Fl_Widget* tabs, Fl_Widget* message,
                   Fl_Widget* debug)
    : Fl_Tile(X, Y, W, H), tabs_(tabs), message_(message), debug_(debug) {
  end();
  // Only the tabs go in now; Show adds a pane when it is wanted.
  add(tabs_);
  sizes_ = Defaults();
  sizes_.message = false;  // until it is taken in
  // Size ranges put the tile into the mode where a drag keeps every child at its minimum.
  init_size_range();
  callback(Dragged);
  Arrange();
}

PaneSizes WorkArea::Defaults() {
  PaneSizes s;
  s.message = true;
  s.debug = false;
  s.message_h = kMessageH;
  s.debug_w = DebugPane::Width();
  return s;
}

PaneMinimum WorkArea::Minimum() const {
  PaneMinimum m;
  m.tabs_w = kTabsMinW;
  m.tabs_h = DocTabs::TabRowHeight() + kTabsMinLines * kLineHeight;
  m.message_h = MsgPane::kMinHeight;
  m.debug_w = DebugPane::MinWidth();
  return m;
}

bool WorkArea::Shown(const Fl_Widget* pane) const { return pane && pane->parent() == this; }

bool WorkArea::Show(Fl_Widget* pane, bool show) {
  if (pane != message_ && pane != debug_) return false;
  if (show == Shown(pane)) return false;
  const bool had_keyboard = pane->contains(Fl::focus());
  if (show) {
    add(pane);
    pane->show();
  } else {
    remove(pane);
    pane->hide();
  }
  (pane == message_ ? sizes_.message : sizes_.debug) = show;
  if (pane == debug_ && show) debug_fitted_ = true;
  Arrange();
  return had_keyboard;
}

void WorkArea::SetSizes(const PaneSizes& s) {
  // Zero or less keeps the size already held.
  if (s.message_h > 0) sizes_.message_h = s.message_h;
  if (s.debug_w > 0) sizes_.debug_w = s.debug_w;
  Arrange();
}

void WorkArea::resize(int X, int Y, int W, int H) {
  // The tile's own resize would scale the panes; Arrange works from the wanted sizes instead.
  Fl_Widget::resize(X, Y, W, H);
  Arrange();
}

// A border was dragged: the panes keep the sizes the user gave them.
void WorkArea::Dragged(Fl_Widget* w, void*) {
  WorkArea* a = static_cast<WorkArea*>(w);
  if (a->Shown(a->message_)) a->sizes_.message_h = a->message_->h();
  if (a->Shown(a->debug_) && a->debug_->w() != a->shown_debug_w_) {
    a->sizes_.debug_w = a->debug_->w();
    a->debug_fitted_ = false;
  }
}

void WorkArea::Arrange() {
  const PaneMinimum min = Minimum();
  // Until its border is dragged, the debug pane takes at most half the area (never less
  // than its minimum): in a small window the source it stops in stays readable, and its
  // registers and memory views scroll sideways instead.
  PaneSizes s = sizes_;
  if (debug_fitted_) s.debug_w = std::min(s.debug_w, std::max(min.debug_w, w() / 2));
  const PaneRects r = ArrangePanes({x(), y(), w(), h()}, s, min);
  tabs_->resize(r.tabs.x, r.tabs.y, r.tabs.w, r.tabs.h);
  if (Shown(message_)) message_->resize(r.message.x, r.message.y, r.message.w, r.message.h);
  if (Shown(debug_)) debug_->resize(r.debug.x, r.debug.y, r.debug.w, r.debug.h);
  shown_debug_w_ = r.debug.w;
  init_sizes();
  size_range(tabs_, min.tabs_w, min.tabs_h);
  size_range(message_, min.tabs_w, min.message_h);
  size_range(debug_, min.debug_w, min.tabs_h);
  redraw();
}

bool RestoreLayout(Fl_Window* win, WorkArea* area, const SettingsStore& store) {
  int X, Y, W, H;
  Rect place;
  WindowGeometry g;
  if (store.LoadWindowGeometry(&g)) {
    // The screen that holds the kept window's middle.
    Fl::screen_work_area(X, Y, W, H, Fl::screen_num(g.x + g.w / 2, g.y + g.h / 2));
    place = FitWindowPlace({g.x, g.y, g.w, g.h}, {X, Y, W, H}, kWindowMinW, kWindowMinH);
  } else {
    Fl::screen_work_area(X, Y, W, H);
    place = FirstWindowPlace({X, Y, W, H}, kWindowMinW, kWindowMinH);
  }
  win->resize(place.x, place.y, place.w, place.h);
  const PaneSettings p = store.LoadPaneSettings();
  // Starts from the current sizes; SetSizes ignores the two shown flags, so the caller acts on the
  // returned one.
  PaneSizes s = area->Sizes();
  s.message_h = p.message_h;
  s.debug_w = p.debug_w;
  area->SetSizes(s);
  return p.message;
}

void KeepLayout(Fl_Window* win, const WorkArea* area, const SettingsStore& store) {
  // A window not on screen leaves the stored place untouched.
  if (win->shown()) store.SaveWindowGeometry({win->x(), win->y(), win->w(), win->h()});
  const PaneSizes& s = area->Sizes();
  PaneSettings p;
  p.message = s.message;
  p.message_h = s.message_h;
  p.debug_w = s.debug_w;
  store.SavePaneSettings(p);
}
