#include "editor/MyEdi.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bookmark_logic.h"
#include "editor/bufmem.h"
#include "editor/display_internals.h"

MyEdi::MyEdi(int X, int Y, int W, int H, const char* l)
    : Fl_Text_Editor(X, Y, W, H, l),
      iEFlags(0),
      changed(0),
      iZeile(0),
      iSpalte(0),
      stilbuf(nullptr),
      iPos(0),
      loading(0) {
  FPath[0] = 0;
  FName[0] = 0;
  SetFlag(EF_MODIFIED, 0);
  iEFlags = EF_CREATED;
  add_key_binding(FL_End, FL_CTRL, kf_ctrl_end);
}

void MyEdi::ShowCursor() {
  Fl_Text_Buffer* buf = buffer();
  const int rows = DisplayVisibleLines(this);
  // A layout that waits (a change of the selection, of the size) is made from the first
  // line set here, so the jump is right then too; rows still to be laid out are not.
  if (!buf || !IndexCurrent() || DisplayWraps(this) || rows < 2) {
    show_insert_position();
    return;
  }
  const int line = LineOf(insert_position());
  const int top = LineOf(DisplayFirstChar(this));
  int to = top;
  if (line < top) to = line;
  else if (line > top + rows - 2) to = line - (rows - 2);
  if (to != top) DisplayJumpTo(this, to, LineStartOf(to));
  // The cursor's line is in view now: the display only looks at the columns.
  show_insert_position();
}

int MyEdi::kf_ctrl_end(int key, Fl_Text_Editor* e) {
  MyEdi* m = dynamic_cast<MyEdi*>(e);
  if (!m || !m->IndexCurrent() || DisplayWraps(m)) return kf_ctrl_move(key, e);
  // As the toolkit's Ctrl+End, which counts every line of the text to scroll.
  if (!e->buffer()->selected()) m->dragPos = e->insert_position();
  e->buffer()->unselect();
  Fl::copy("", 0, 0);
  e->insert_position(e->buffer()->length());
  m->ShowCursor();
  return 1;
}

MyEdi::~MyEdi() {
  deferred_.reset();
  parts_.clear();
  if (Fl_Text_Buffer* buf = buffer()) {
    buf->remove_modify_callback(longline_cb, this);
    buf->remove_modify_callback(parts_cb, this);
    buf->remove_modify_callback(marks_cb, this);
    if (line_index_on_) buf->remove_modify_callback(lineindex_cb, this);
  }
}

const EditorSense& MyEdi::Sense() const {
  if (hooks_) return hooks_->Sense();
  static const EditorSense standard;
  return standard;
}

void MyEdi::AddPart(std::unique_ptr<EditorPart> part) {
  if (part) parts_.push_back(std::move(part));
}

void MyEdi::SetNumberWidth(int w) {
  number_width_ = w > 0 ? w : 0;
  FitMargin();
}

// The toolkit draws the numbers in the whole margin: beside a part's margin they keep to
// its left, and while they are hidden they are drawn as nothing.
void MyEdi::FitMargin() {
  int extra = 0;
  for (const std::unique_ptr<EditorPart>& p : parts_) extra += p->MarginWidth(*this);
  const char* format = linenumber_format();
  if (number_width_ == 0 && extra > 0) {
    if (format && *format) number_format_ = format;
    if (!format || *format) linenumber_format("");
  } else if (format && !*format) {
    linenumber_format(number_format_.empty() ? "%d" : number_format_.c_str());
  }
  linenumber_align(extra > 0 ? FL_ALIGN_LEFT : FL_ALIGN_RIGHT);
  if (linenumber_width() != number_width_ + extra) {
    linenumber_width(number_width_ + extra);
    redraw();
  }
}

void MyEdi::MarginChanged() {
  if (in_key_) margin_changed_ = true;
  else redraw();
}

int MyEdi::LastShownChar() const { return DisplayLastChar(this); }

// Flags are looked for in the order 4, 16, 8, 3; only the first one present acts.
void MyEdi::SetFlag(int iFlag, int iWert) {
  int bit = 0;
  if (iFlag & EF_HIGHLIGHT) bit = EF_HIGHLIGHT;
  else if (iFlag & EF_MODIFIED) bit = EF_MODIFIED;
  else if (iFlag & EF_CREATED) bit = EF_CREATED;
  if (bit) {
    iEFlags &= ~bit;
    if (iWert) iEFlags |= bit;
  } else if (iFlag & EF_KIND) {
    iEFlags &= ~EF_KIND;
    if (iWert) iEFlags |= iWert;
  }
}

int MyEdi::GetFlag(int iFlag) const {
  if ((iFlag & EF_HIGHLIGHT) && (iEFlags & EF_HIGHLIGHT)) return 1;
  if ((iFlag & EF_MODIFIED) && (iEFlags & EF_MODIFIED)) return 1;
  if ((iFlag & EF_CREATED) && (iEFlags & EF_CREATED)) return 1;
  if (iFlag & EF_KIND) return iEFlags & EF_KIND;
  return 0;
}

bool MyEdi::IndexCurrent() const {
  return line_index_on_ && buffer() && line_index_.Size() == static_cast<size_t>(buffer()->length());
}

void MyEdi::BuildLineIndex() {
  if (!buffer() || line_index_on_) return;
  line_index_.Build(SpansOf(buffer()));
  line_index_built_ = true;
}

void MyEdi::AttachLineIndex() {
  Fl_Text_Buffer* buf = buffer();
  if (!buf || line_index_on_) return;
  if (!line_index_built_ || line_index_.Size() != static_cast<size_t>(buf->length())) line_index_.Build(SpansOf(buf));
  buf->add_modify_callback(lineindex_cb, this);
  line_index_on_ = true;
}

int MyEdi::IndexedLines() const {
  const bool built = line_index_on_ || line_index_built_;
  if (!built || !buffer() || line_index_.Size() != static_cast<size_t>(buffer()->length())) return -1;
  return static_cast<int>(line_index_.Lines());
}

void lineindex_cb(int pos, int nInserted, int nDeleted, int, const char*, void* v) {
  MyEdi* e = static_cast<MyEdi*>(v);
  Fl_Text_Buffer* buf = e->buffer();
  if (!buf || (nInserted == 0 && nDeleted == 0)) return;
  e->line_index_.Replace(static_cast<size_t>(pos), static_cast<size_t>(nDeleted), static_cast<size_t>(nInserted),
                         SpansOf(buf));
}

int MyEdi::LineOf(int pos) const {
  Fl_Text_Buffer* buf = buffer();
  if (!buf) return 1;
  if (pos < 0) pos = 0;
  if (pos > buf->length()) pos = buf->length();
  if (IndexCurrent()) return static_cast<int>(line_index_.LineOf(static_cast<size_t>(pos), SpansOf(buf))) + 1;
  // The number of the buffer line that holds the first displayed character (in wrap
  // mode too, where the toolkit keeps it because the line-number column is shown).
  int top = get_absolute_top_line_number();
  if (top <= 0) return buf->count_lines(0, pos) + 1;
  const int first = DisplayFirstChar(this);
  if (pos >= first) return top + buf->count_lines(first, pos);
  return top - buf->count_lines(pos, first);
}

int MyEdi::LineStartOf(int line) const {
  Fl_Text_Buffer* buf = buffer();
  if (!buf) return 0;
  if (line < 1) line = 1;
  if (IndexCurrent()) return static_cast<int>(line_index_.LineStart(static_cast<size_t>(line - 1), SpansOf(buf)));
  // skip_lines stops at the end of the text; the start of the line it reached is then
  // the start of the last line.
  return buf->line_start(buf->skip_lines(0, line - 1));
}

void MyEdi::UpdateStatus() {
  iPos = insert_position();
  int line = 1, col = 0;
  if (Fl_Text_Buffer* buf = buffer()) {
    line = LineOf(iPos);
    const int start = IndexCurrent() ? LineStartOf(line) : buf->line_start(iPos);
    col = buf->count_displayed_characters(start, iPos);
  }
  SetZeile(line);
  SetSpalte(col);
  if (hooks_) hooks_->CursorMoved(this, line, col);
}

void MyEdi::WrapIfLong(int from, int to) {
  if (bWrapped || !buffer()) return;
  // The whole text, as at opening: the index knows its longest line.
  const bool whole = from <= 0 && to >= buffer()->length() && line_index_built_ && !line_index_on_ &&
                     IndexedLines() >= 0;
  if (whole ? line_index_.LongestBuilt() <= static_cast<size_t>(LONG_LINE)
            : !HasLineLongerThan(buffer(), from, to, LONG_LINE))
    return;
  bWrapped = true;
  wrap_mode(WRAP_AT_COLUMN, WRAP_COLUMNS);
}

void longline_cb(int pos, int nInserted, int nDeleted, int, const char*, void* v) {
  if (nInserted == 0 && nDeleted == 0) return;
  MyEdi* e = static_cast<MyEdi*>(v);
  ++e->iTextChanges;
  // A deleted newline joins two lines into one.
  e->WrapIfLong(pos, pos + nInserted);
}

void parts_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText, void* v) {
  if (nInserted == 0 && nDeleted == 0) return;
  MyEdi* e = static_cast<MyEdi*>(v);
  for (const std::unique_ptr<EditorPart>& p : e->parts_)
    p->TextChanged(*e, pos, nInserted, nDeleted, deletedText);
}

int MyEdi::handle(int event) {
  // A right click anywhere on the text and the columns beside it, but not on the scroll
  // bars, opens the owner's menu.
  if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE && hooks_ && buffer() &&
      Fl::event_inside(this) && !Fl::event_inside(DisplayVScrollBar(this)) &&
      !Fl::event_inside(DisplayHScrollBar(this))) {
    // The menu acts where the click was: the cursor goes there, unless the click is in
    // the selection, which the menu may copy.
    const int pos = DisplayCursorPositionAt(this, Fl::event_x(), Fl::event_y());
    int from = 0, to = 0;
    if (!(buffer()->selection_position(&from, &to) && pos >= from && pos < to)) {
      buffer()->unselect();
      insert_position(pos);
    }
    if (Fl::focus() != this) take_focus();
    UpdateStatus();
    if (hooks_->ContextMenu(this)) return 1;
  }
  if (event == FL_KEYUP || event == FL_RELEASE) {
    UpdateStatus();
    // A bracket without partner stays selected in black; the event goes on unchanged.
    Klammerpaar();
  }
  for (const std::unique_ptr<EditorPart>& p : parts_)
    if (p->Handle(*this, event)) return 1;
  const int handled = event == FL_KEYBOARD ? HandleKey(event) : Fl_Text_Editor::handle(event);
  for (const std::unique_ptr<EditorPart>& p : parts_) p->After(*this, event);
  return handled;
}

// The display asks for a repaint of the whole editor on every change of its text, and
// again when it shows the cursor, only so that its line table and scroll bars are up to
// date before it next draws; each such request also makes the window copy the whole
// editor to the screen. While the display handles a key, it is therefore cut off from
// its window (the toolkit's damage reports stop at a widget without parent), and what
// it marked is reported afterwards: when the key changed the text but no line came or
// went and nothing of the layout moved, the band of the lines the display and the
// style upkeep marked; otherwise the whole editor, as the display asked. The layout
// (scroll to the cursor, scroll bars) is brought up to date once for all keys that
// came before the window draws, in BeforeFlush, which asks for the whole editor when
// it moved.
int MyEdi::HandleKey(int event) {
  Fl_Group* up = parent();
  Fl_Window* win = window();
  if (!up || !win) return Fl_Text_Editor::handle(event);
  // What the editor does on a key itself, which needs the window.
  if (active_r() && this == Fl::belowmouse()) win->cursor(FL_CURSOR_NONE);

  const bool whole_before = damage() & FL_DAMAGE_ALL;
  const unsigned changes = iTextChanges;
  const int lines = DisplayBufferLines(this), number_width = linenumber_width();
  const bool wrap = DisplayWraps(this);
  const int X = x(), Y = y(), W = w(), H = h();
  parent(nullptr);
  in_key_ = true;
  margin_changed_ = false;
  const int handled = Fl_Text_Editor::handle(event);
  in_key_ = false;
  parent(up);

  // The scroll bars report their own damage.
  for (Fl_Widget* bar : {static_cast<Fl_Widget*>(DisplayVScrollBar(this)),
                         static_cast<Fl_Widget*>(DisplayHScrollBar(this))}) {
    const uchar d = bar->damage();
    if (!d) continue;
    bar->clear_damage();
    bar->damage(d);
  }
  const uchar d = damage() & static_cast<uchar>(~FL_DAMAGE_CHILD);
  if (!d) return handled;
  const bool lines_only = flushed_by_window_ && !whole_before && changes != iTextChanges &&
                          d == (FL_DAMAGE_ALL | FL_DAMAGE_SCROLL) && DisplayNeedsRecalc(this) &&
                          !wrap && !DisplayWraps(this) && lines == DisplayBufferLines(this) &&
                          number_width == linenumber_width() && X == x() && Y == y() && W == w() &&
                          H == h();
  if (!lines_only) {
    clear_damage(damage() & FL_DAMAGE_CHILD);
    damage(d);  // the whole editor
    return handled;
  }
  clear_damage(static_cast<uchar>(damage() & ~FL_DAMAGE_ALL));
  bLayoutPending = true;
  int top = INT_MAX, bottom = INT_MIN;
  auto Band = [&](int a, int b) {
    if (a < top) top = a;
    if (b > bottom) bottom = b;
  };
  const int row = DisplayRowHeight(this);
  const int area_y = DisplayTextArea(this).y;
  auto Range = [&](int start, int end) {
    int first = 0, last = 0;
    if (RangeRows(start, end, first, last)) Band(area_y + first * row, area_y + (last + 1) * row);
  };
  int ranges[4];
  DisplayDamageRanges(this, ranges);
  Range(ranges[0], ranges[1]);
  Range(ranges[2], ranges[3]);
  // The cursor is erased where it was last drawn and drawn where it is now.
  const int old_y = DisplayCursorOldY(this);
  Band(old_y, old_y + row);
  int cx = 0, cy = 0;
  if (position_to_xy(insert_position(), &cx, &cy)) Band(cy, cy + row);
  if (top < y()) top = y();
  if (bottom > y() + h()) bottom = y() + h();
  // Lines that stay lines keep their numbers: the band starts right of the number column,
  // and right of the parts' margin unless a part changed it.
  int left = x() + Fl::box_dx(box()) + (margin_changed_ ? number_width_ : linenumber_width());
  Fl_Scrollbar* vbar = DisplayVScrollBar(this);
  if (vbar->visible() && (scrollbar_align() & FL_ALIGN_LEFT)) left += vbar->w();
  if (bottom > top) damage(FL_DAMAGE_SCROLL, left, top, x() + w() - left, bottom - top);
  return handled;
}

void MyEdi::BeforeFlush() {
  if (!bLayoutPending) return;
  bLayoutPending = false;
  if (!DisplayNeedsRecalc(this) || !buffer() || !visible_r()) return;
  // What drawing would do first, done before the window takes its damage: it may scroll
  // to the cursor, show or hide a scroll bar, or move their sliders, and then asks for
  // more itself.
  DisplayRecalcIfNeeded(this);
  // It scrolled, or a scroll bar came or went, or deferred work reaches into the view:
  // everything, as the display asked.
  const int pending = deferred_ ? deferred_->From() : -1;
  if ((damage() & (FL_DAMAGE_ALL | FL_DAMAGE_EXPOSE)) ||
      (pending >= 0 && pending <= DisplayLastChar(this)))
    redraw();
}

bool MyEdi::RangeRows(int start, int end, int& first, int& last) const {
  // The rows draw_range(start, end) repaints.
  if (start == -1 && end == -1) return false;
  Fl_Text_Buffer* buf = buffer();
  const int rows = DisplayVisibleLines(this);
  const int first_char = DisplayFirstChar(this), last_char = DisplayLastChar(this);
  if (!buf || rows <= 0) return false;
  if (end < first_char || (start > last_char && !DisplayHasEmptyRows(this))) return false;
  start = std::max(0, std::min(start, buf->length()));
  end = std::max(0, std::min(end, buf->length()));
  if (start < first_char) start = first_char;
  if (!DisplayRowOf(this, start, &first)) first = rows - 1;
  if (end >= last_char || !DisplayRowOf(this, end, &last)) last = rows - 1;
  if (last < first) last = first;
  return true;
}

void MyEdi::draw() {
  if (deferred_ && deferred_->From() >= 0 && buffer()) {
    // The line table first, as the display's drawing would bring it up to date: a scroll
    // may just have brought pending work into view.
    DisplayRecalcIfNeeded(this);
    if (deferred_->From() <= DisplayLastChar(this)) {
      deferred_->DoForView(this);
      // Letters of lines in view changed: all text is drawn.
      if (!(damage() & (FL_DAMAGE_ALL | FL_DAMAGE_EXPOSE)))
        clear_damage(damage() | FL_DAMAGE_EXPOSE);
    }
  }
  Fl_Text_Editor::draw();
  if (!parts_.empty()) {
    int margin_x = x() + Fl::box_dx(box()) + number_width_;
    Fl_Scrollbar* vbar = DisplayVScrollBar(this);
    if (vbar->visible() && (scrollbar_align() & FL_ALIGN_LEFT)) margin_x += vbar->w();
    for (const std::unique_ptr<EditorPart>& p : parts_) {
      p->Draw(*this, margin_x);
      margin_x += p->MarginWidth(*this);
    }
  }
  DrawMarks();
}

// A margin mark is a bar in the line-number margin; a dot mark a dot there and a frame
// round the line, a frame mark a frame twice as thick. The text stays readable.
void MyEdi::DrawMarks() {
  if (!buffer()) return;
  bool any = false;
  for (const std::vector<LineMark>& layer : marks_) any = any || !layer.empty();
  if (!any) return;
  const DisplayArea area = DisplayTextArea(this);
  const int row = DisplayRowHeight(this);
  const int h = row > 0 ? row : textsize();
  const int first = DisplayFirstChar(this), last = DisplayLastChar(this);
  const int width = linenumber_width();
  auto row_y = [&](int pos, int* y) {
    int x = 0;
    return position_to_xy(buffer()->line_start(pos), &x, y) != 0;
  };

  if (!marks_[MARKS_MARGIN].empty() && width > 0) {
    int xoff = Fl::box_dx(box());
    Fl_Scrollbar* vbar = DisplayVScrollBar(this);
    if (vbar->visible() && (scrollbar_align() & FL_ALIGN_LEFT)) xoff += vbar->w();
    fl_push_clip(x() + xoff, area.y, width, area.h);
    for (const LineMark& m : marks_[MARKS_MARGIN]) {
      if (m.pos < first || m.pos > last) continue;
      int Y = 0;
      if (!row_y(m.pos, &Y)) continue;
      fl_color(m.color);
      fl_rectf(x() + xoff, Y + 1, 6, row - 2);
    }
    fl_pop_clip();
  }

  if (marks_[MARKS_DOT].empty() && marks_[MARKS_FRAME].empty()) return;
  const int left = area.x - width - 3;
  fl_push_clip(left, area.y, area.w + width + 3, area.h);
  auto frame = [&](int pos, Fl_Color c, int thick) {
    int y = 0;
    if (!row_y(pos, &y)) return false;
    fl_color(c);
    for (int i = 0; i < thick; ++i) fl_rect(area.x - 2 + i, y + i, area.w + 1 - 2 * i, h - 2 * i);
    return true;
  };
  for (const LineMark& m : marks_[MARKS_DOT]) {
    if (!frame(m.pos, m.color, 1)) continue;
    int y = 0;
    row_y(m.pos, &y);
    const int d = h - 6 < 10 ? (h - 6 > 4 ? h - 6 : 4) : 10;
    fl_color(m.color);
    fl_pie(left + 2, y + (h - d) / 2, d, d, 0, 360);
  }
  for (const LineMark& m : marks_[MARKS_FRAME]) frame(m.pos, m.color, 2);
  fl_pop_clip();
}

MarkMover MarksMover(MyEdi* e, int pos, int nInserted, int nDeleted, const char* deletedText) {
  return MarkMover(pos, nInserted, nDeleted, deletedText, [e, pos, nInserted]() {
    std::string s;
    if (char* t = e->buffer() ? e->buffer()->text_range(pos, pos + nInserted) : nullptr) {
      s = t;
      free(t);
    }
    return s;
  });
}

void changed_cb(int, int nInserted, int nDeleted, int, const char*, void* v) {
  MyEdi* e = static_cast<MyEdi*>(v);
  if (!e->GetFlag(EF_MODIFIED) && (nInserted || nDeleted) && e->loading == 0)
    e->SetFlag(EF_MODIFIED, 1);
  if (EditorHooks* hooks = e->Hooks()) hooks->TextChanged(e);
}

void MyEdi::MoveMarks(int pos, int nInserted, int nDeleted, const char* deletedText) {
  if (nInserted == 0 && nDeleted == 0) return;
  const bool frames = !marks_[MARKS_DOT].empty() || !marks_[MARKS_FRAME].empty();
  if (!frames && marks_[MARKS_MARGIN].empty()) return;
  MarkMover mover = MarksMover(this, pos, nInserted, nDeleted, deletedText);
  bool moved = false;
  for (std::vector<LineMark>& layer : marks_)
    for (LineMark& m : layer) {
      const int to = mover.Move(m.pos);
      moved = moved || to != m.pos;
      m.pos = to;
    }
  if (frames) {
    redraw();
    return;
  }
  // A margin mark moves to another row only when lines come or go; the margin is drawn anew.
  bool lines = deletedText && nDeleted > 0 && memchr(deletedText, '\n', nDeleted);
  for (int i = pos; !lines && i < pos + nInserted; ++i) lines = buffer()->byte_at(i) == '\n';
  if (moved && lines) redraw();
}

void marks_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText, void* v) {
  static_cast<MyEdi*>(v)->MoveMarks(pos, nInserted, nDeleted, deletedText);
}

bool MyEdi::LineInView(int pos) const {
  if (!buffer()) return false;
  int x = 0, y = 0;
  const int row = DisplayRowHeight(this);
  const int h = row > 0 ? row : textsize();
  const DisplayArea area = DisplayTextArea(this);
  return position_to_xy(buffer()->line_start(pos), &x, &y) && y >= area.y && y + h <= area.y + area.h;
}

void MyEdi::ShowPos(int pos) {
  if (!buffer() || LineInView(pos)) return;
  const int line = LineOf(pos);
  Fl_Text_Display::scroll(line > 3 ? line - 3 : 1, scroll_col());
}
