#include "editor/MyEdi.h"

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
}

void (*MyEdi::StatusHook)(MyEdi*, int, int) = nullptr;
void (*MyEdi::ModifiedHook)(MyEdi*) = nullptr;
void (*MyEdi::PendingStyleHook)(MyEdi*) = nullptr;
bool MyEdi::CallsBeforeFlush = false;

MyEdi::~MyEdi() {
  if (pStyleIdle) {
    Fl::remove_timeout(pStyleIdle, this);
    Fl::remove_idle(pStyleIdle, this);
  }
  if (Fl_Text_Buffer* buf = buffer()) {
    buf->remove_modify_callback(longline_cb, this);
    buf->remove_modify_callback(debugmarks_cb, this);
  }
}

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

int MyEdi::LineOf(int pos) const {
  Fl_Text_Buffer* buf = buffer();
  if (!buf) return 1;
  // The number of the buffer line that holds the first displayed character (in wrap
  // mode too, where the toolkit keeps it because the line-number column is shown).
  int top = get_absolute_top_line_number();
  if (top <= 0) return buf->count_lines(0, pos) + 1;
  if (pos >= mFirstChar) return top + buf->count_lines(mFirstChar, pos);
  return top - buf->count_lines(pos, mFirstChar);
}

void MyEdi::UpdateStatus() {
  iPos = insert_position();
  int line = 1, col = 0;
  if (Fl_Text_Buffer* buf = buffer()) {
    line = LineOf(iPos);
    col = buf->count_displayed_characters(buf->line_start(iPos), iPos);
  }
  SetZeile(line);
  SetSpalte(col);
  if (StatusHook) StatusHook(this, line, col);
}

void MyEdi::WrapIfLong(int from, int to) {
  if (bWrapped || !buffer()) return;
  if (!HasLineLongerThan(buffer(), from, to, LONG_LINE)) return;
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

int MyEdi::handle(int event) {
  if (event == FL_KEYUP || event == FL_RELEASE) {
    UpdateStatus();
    // A bracket without partner stays selected in black; the event goes on unchanged.
    Klammerpaar();
  }
  if (event != FL_KEYBOARD) return Fl_Text_Editor::handle(event);
  return HandleKey(event);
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
  const int lines = mNBufferLines, number_width = mLineNumWidth, wrap = mContinuousWrap;
  const int X = x(), Y = y(), W = w(), H = h();
  parent(nullptr);
  const int handled = Fl_Text_Editor::handle(event);
  parent(up);

  // The scroll bars report their own damage.
  for (Fl_Widget* bar : {static_cast<Fl_Widget*>(mVScrollBar),
                         static_cast<Fl_Widget*>(mHScrollBar)}) {
    const uchar d = bar->damage();
    if (!d) continue;
    bar->clear_damage();
    bar->damage(d);
  }
  const uchar d = damage() & static_cast<uchar>(~FL_DAMAGE_CHILD);
  if (!d) return handled;
  const bool lines_only = CallsBeforeFlush && !whole_before && changes != iTextChanges &&
                          d == (FL_DAMAGE_ALL | FL_DAMAGE_SCROLL) && display_needs_recalc_ &&
                          !wrap && !mContinuousWrap && lines == mNBufferLines &&
                          number_width == mLineNumWidth && X == x() && Y == y() && W == w() &&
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
  auto Range = [&](int start, int end) {
    int first = 0, last = 0;
    if (RangeRows(start, end, first, last))
      Band(text_area.y + first * mMaxsize, text_area.y + (last + 1) * mMaxsize);
  };
  Range(damage_range1_start, damage_range1_end);
  Range(damage_range2_start, damage_range2_end);
  // The cursor is erased where it was last drawn and drawn where it is now.
  Band(mCursorOldY, mCursorOldY + mMaxsize);
  int cx = 0, cy = 0;
  if (position_to_xy(mCursorPos, &cx, &cy)) Band(cy, cy + mMaxsize);
  if (top < y()) top = y();
  if (bottom > y() + h()) bottom = y() + h();
  // Lines that stay lines keep their numbers: the band starts right of the number column.
  int left = x() + Fl::box_dx(box()) + mLineNumWidth;
  if (mVScrollBar->visible() && (scrollbar_align() & FL_ALIGN_LEFT)) left += mVScrollBar->w();
  if (bottom > top) damage(FL_DAMAGE_SCROLL, left, top, x() + w() - left, bottom - top);
  return handled;
}

void MyEdi::BeforeFlush() {
  if (!bLayoutPending) return;
  bLayoutPending = false;
  if (!display_needs_recalc_ || !buffer() || !visible_r()) return;
  // What drawing would do first, done before the window takes its damage: it may scroll
  // to the cursor, show or hide a scroll bar, or move their sliders, and then asks for
  // more itself.
  display_needs_recalc_ = false;
  recalc_display();
  // It scrolled, or a scroll bar came or went, or restyling left pending reaches into
  // the view: everything, as the display asked.
  if ((damage() & (FL_DAMAGE_ALL | FL_DAMAGE_EXPOSE)) ||
      (iStyleFrom >= 0 && iStyleFrom <= mLastChar))
    redraw();
}

bool MyEdi::RangeRows(int start, int end, int& first, int& last) const {
  // The rows draw_range(start, end) repaints.
  if (start == -1 && end == -1) return false;
  Fl_Text_Buffer* buf = buffer();
  if (!buf || mNVisibleLines <= 0) return false;
  if (end < mFirstChar || (start > mLastChar && !empty_vlines())) return false;
  start = std::max(0, std::min(start, buf->length()));
  end = std::max(0, std::min(end, buf->length()));
  if (start < mFirstChar) start = mFirstChar;
  if (!position_to_line(start, &first)) first = mNVisibleLines - 1;
  if (end >= mLastChar || !position_to_line(end, &last)) last = mNVisibleLines - 1;
  if (last < first) last = first;
  return true;
}

void MyEdi::draw() {
  if (iStyleFrom >= 0 && PendingStyleHook && buffer()) {
    // The line table first, as the display's drawing would bring it up to date: a scroll
    // may just have brought pending letters into view.
    if (display_needs_recalc_) {
      display_needs_recalc_ = false;
      recalc_display();
    }
    if (iStyleFrom <= mLastChar) {
      PendingStyleHook(this);
      // Letters of lines in view changed: all text is drawn.
      if (!(damage() & (FL_DAMAGE_ALL | FL_DAMAGE_EXPOSE)))
        clear_damage(damage() | FL_DAMAGE_EXPOSE);
    }
  }
  Fl_Text_Editor::draw();
  DrawMsgMarks();
  DrawDebugMarks();
}

void MyEdi::DrawMsgMarks() {
  const int width = linenumber_width();
  if (vMsgArr.empty() || width <= 0 || !buffer()) return;
  int xoff = Fl::box_dx(box());
  if (mVScrollBar->visible() && (scrollbar_align() & FL_ALIGN_LEFT)) xoff += mVScrollBar->w();
  fl_push_clip(x() + xoff, text_area.y, width, text_area.h);
  const int first = mFirstChar, last = mLastChar;
  for (const sMsg& m : vMsgArr) {
    if (m.iPos < first || m.iPos > last) continue;
    int X = 0, Y = 0;
    if (!position_to_xy(buffer()->line_start(m.iPos), &X, &Y)) continue;
    fl_color(m.bWarning ? fl_rgb_color(230, 150, 0) : fl_rgb_color(210, 30, 30));
    fl_rectf(x() + xoff, Y + 1, 6, mMaxsize - 2);
  }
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

void changed_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText, void* v) {
  MyEdi* e = static_cast<MyEdi*>(v);
  if (!e->vMsgArr.empty() && (nInserted || nDeleted)) {
    bool moved = false;
    MarkMover mover = MarksMover(e, pos, nInserted, nDeleted, deletedText);
    for (MyEdi::sMsg& m : e->vMsgArr) {
      const int to = mover.Move(m.iPos);
      moved = moved || to != m.iPos;
      m.iPos = to;
    }
    // A marker moves to another row only when lines come or go; the margin is drawn anew.
    bool lines = deletedText && nDeleted > 0 && memchr(deletedText, '\n', nDeleted);
    for (int i = pos; !lines && i < pos + nInserted; ++i) lines = e->buffer()->byte_at(i) == '\n';
    if (moved && lines) e->redraw();
  }
  if (!e->GetFlag(EF_MODIFIED) && (nInserted || nDeleted) && e->loading == 0)
    e->SetFlag(EF_MODIFIED, 1);
  if (MyEdi::ModifiedHook) MyEdi::ModifiedHook(e);
}

void debugmarks_cb(int pos, int nInserted, int nDeleted, int, const char* deletedText, void* v) {
  MyEdi* e = static_cast<MyEdi*>(v);
  if (nInserted == 0 && nDeleted == 0) return;
  if (e->vBreak.empty() && e->iPcPos < 0) return;
  MarkMover mover = MarksMover(e, pos, nInserted, nDeleted, deletedText);
  for (int& p : e->vBreak) p = mover.Move(p);
  if (e->iPcPos >= 0) e->iPcPos = mover.Move(e->iPcPos);
  e->redraw();
}

bool MyEdi::LineInView(int pos) const {
  if (!buffer()) return false;
  int x = 0, y = 0;
  const int h = mMaxsize > 0 ? mMaxsize : textsize();
  return position_to_xy(buffer()->line_start(pos), &x, &y) && y >= text_area.y &&
         y + h <= text_area.y + text_area.h;
}

void MyEdi::ShowPos(int pos) {
  if (!buffer() || LineInView(pos)) return;
  const int line = buffer()->count_lines(0, pos) + 1;
  scroll(line > 3 ? line - 3 : 1, mHorizOffset);
}

// A breakpoint line gets a red dot in the line-number column and a red frame, the
// program counter's line a blue frame twice as thick; the text stays readable.
void MyEdi::DrawDebugMarks() {
  if ((vBreak.empty() && iPcPos < 0) || !buffer()) return;
  const int h = mMaxsize > 0 ? mMaxsize : textsize();
  const int left = text_area.x - linenumber_width() - 3;
  fl_push_clip(left, text_area.y, text_area.w + linenumber_width() + 3, text_area.h);
  auto frame = [&](int pos, Fl_Color c, int thick) {
    int x = 0, y = 0;
    if (!position_to_xy(buffer()->line_start(pos), &x, &y)) return false;
    fl_color(c);
    for (int i = 0; i < thick; ++i)
      fl_rect(text_area.x - 2 + i, y + i, text_area.w + 1 - 2 * i, h - 2 * i);
    return true;
  };
  for (int p : vBreak) {
    if (!frame(p, FL_RED, 1)) continue;
    int x = 0, y = 0;
    position_to_xy(buffer()->line_start(p), &x, &y);
    const int d = h - 6 < 10 ? (h - 6 > 4 ? h - 6 : 4) : 10;
    fl_color(FL_RED);
    fl_pie(left + 2, y + (h - d) / 2, d, d, 0, 360);
  }
  if (iPcPos >= 0) frame(iPcPos, FL_BLUE, 2);
  fl_pop_clip();
}
