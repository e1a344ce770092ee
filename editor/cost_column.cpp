// The bytes-and-cycles column beside the text, kept on its lines through the edits.
#include "editor/cost_column.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>
#include <cstring>

#include "editor/MyEdi.h"
#include "editor/bufmem.h"
#include "editor/display_internals.h"

namespace {

constexpr Fl_Font kFont = FL_COURIER;
constexpr Fl_Fontsize kSize = 14;
constexpr int kPadRight = 6;
// Left of the rows: the margin marks (bars, the debugger's dots) when no numbers are left
// of them.
constexpr int kPadLeft = 6, kPadLeftAlone = 16;

// The pieces of `n` bytes of `text` between its newlines.
std::vector<std::string> Pieces(const char* text, int n) {
  std::vector<std::string> out(1);
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\n') out.emplace_back();
    else out.back() += text[i];
  }
  return out;
}

int Newlines(const char* text, int n) {
  int count = 0;
  for (const char* p = text; (p = static_cast<const char*>(memchr(p, '\n', text + n - p))); ++p)
    ++count;
  return count;
}

}  // namespace

unsigned CostColumn::FreshColor() { return FL_BLACK; }
unsigned CostColumn::StaleColor() { return fl_rgb_color(150, 150, 150); }

void CostColumn::Set(MyEdi& e, std::vector<LineCost> costs, bool with_address, bool stale,
                     const std::string& source) {
  rows_.clear();
  rows_.reserve(costs.size());
  for (LineCost& c : costs) rows_.push_back({std::move(c), stale});
  std::sort(rows_.begin(), rows_.end(),
            [](const Row& a, const Row& b) { return a.cost.line < b.cost.line; });
  if (with_address != with_address_) width_ = -1;
  with_address_ = with_address;
  source_ = source;
  e.FitMargin();
  e.redraw();
}

void CostColumn::MarkEdited(MyEdi& e, const std::vector<int>& lines) {
  bool any = false;
  for (int line : lines) {
    const size_t i = Lower(line);
    if (i < rows_.size() && rows_[i].cost.line == line && !rows_[i].stale)
      rows_[i].stale = any = true;
  }
  if (any) e.redraw();
}

void CostColumn::Clear(MyEdi& e) {
  const bool had = !rows_.empty();
  rows_.clear();
  source_.clear();
  if (!had) return;
  e.FitMargin();
  e.redraw();
}

size_t CostColumn::Lower(int line) const {
  return static_cast<size_t>(
      std::lower_bound(rows_.begin(), rows_.end(), line,
                       [](const Row& r, int l) { return r.cost.line < l; }) -
      rows_.begin());
}

const CostColumn::Row* CostColumn::RowOf(int line) const {
  const size_t i = Lower(line);
  return i < rows_.size() && rows_[i].cost.line == line ? &rows_[i] : nullptr;
}

std::string CostColumn::TextOf(int line) const {
  const Row* r = RowOf(line);
  return r ? FormatLineCost(&r->cost, with_address_) : std::string();
}

std::string CostColumn::SumText(const MyEdi& e, int first, int last) const {
  if (first > last) std::swap(first, last);
  CostSum sum;
  bool stale = false;
  for (size_t i = Lower(first); i < rows_.size() && rows_[i].cost.line <= last; ++i) {
    ++sum.lines;
    sum.bytes += rows_[i].cost.bytes();
    sum.cycles += rows_[i].cost.cycles;
    stale = stale || rows_[i].stale;
  }
  if (sum.lines == 0) return std::string();
  return FormatCost(sum, e.Sense().cycle_clock_hz) + (stale ? " (teils geändert)" : "");
}

void CostColumn::ReportSelection(MyEdi& e) const {
  EditorHooks* hooks = e.Hooks();
  Fl_Text_Buffer* b = e.buffer();
  if (!hooks || !b) return;
  std::string text;
  int start = 0, end = 0;
  if (!rows_.empty() && e.Sense().costs_shown && b->selection_position(&start, &end) &&
      end > start) {
    // A selection that ends at the start of a line leaves that line out.
    if (b->byte_at(end - 1) == '\n') --end;
    text = SumText(e, e.LineOf(start), e.LineOf(end));
  }
  hooks->SelectionCost(&e, text);
}

bool CostColumn::Handle(MyEdi& e, int event) {
  if (event == FL_KEYUP || event == FL_RELEASE || event == FL_DRAG) ReportSelection(e);
  return false;
}

// Lines that only moved keep their rows; a line whose text changed shows grey. Whole
// lines put in or taken out (at a line's start, or after its end) leave the lines
// around them as they were; a replacement of as many lines as it takes (replace-all,
// its undo) greys only the lines that differ.
void CostColumn::TextChanged(MyEdi& e, int pos, int nInserted, int nDeleted, const char* deleted) {
  if (rows_.empty()) return;
  Fl_Text_Buffer* b = e.buffer();
  if (!b) return;
  if (nDeleted > 0 && !deleted) {
    for (Row& r : rows_) r.stale = true;
    e.MarginChanged();
    return;
  }
  const int line = e.LineOf(pos);
  const int added = nInserted > 0 ? CountNewlines(b, pos, pos + nInserted) : 0;
  const int removed = nDeleted > 0 ? Newlines(deleted, nDeleted) : 0;
  const bool pure_insert = nInserted > 0 && nDeleted == 0;
  const bool pure_delete = nDeleted > 0 && nInserted == 0;
  const bool at_start = pos == 0 || b->byte_at(pos - 1) == '\n';
  const bool at_end = pos + nInserted >= b->length() || b->byte_at(pos + nInserted) == '\n';
  const char first = pure_insert ? b->byte_at(pos) : pure_delete ? deleted[0] : 0;
  const char final = pure_insert ? b->byte_at(pos + nInserted - 1)
                                 : pure_delete ? deleted[nDeleted - 1] : 0;

  // Rows of the old lines [gone_from, gone_to) go; rows of old lines from gone_to on
  // move by added - removed.
  int gone_from = line + 1, gone_to = line + removed + 1;
  bool grey_line = false;
  if ((pure_insert || pure_delete) && at_start && final == '\n') {
    gone_from = line;
    gone_to = line + removed;
  } else if ((pure_insert || pure_delete) && at_end && first == '\n') {
    // the lines after `line` come or go; `line` keeps its text
  } else if (nInserted > 0 && nDeleted > 0 && added == removed) {
    char* now = b->text_range(pos, pos + nInserted);
    const std::vector<std::string> before = Pieces(deleted, nDeleted), after = Pieces(now, nInserted);
    free(now);
    bool greyed = false;
    for (size_t i = Lower(line); i < rows_.size() && rows_[i].cost.line <= line + removed; ++i) {
      const size_t k = static_cast<size_t>(rows_[i].cost.line - line);
      if (before[k] != after[k] && !rows_[i].stale) rows_[i].stale = greyed = true;
    }
    if (greyed) e.MarginChanged();
    return;
  } else {
    grey_line = true;
  }

  bool margin = false;
  if (grey_line) {
    const size_t i = Lower(line);
    if (i < rows_.size() && rows_[i].cost.line == line && !rows_[i].stale)
      rows_[i].stale = margin = true;
  }
  const int shift = added - removed;
  if (gone_to > gone_from || shift != 0) {
    const size_t a = Lower(gone_from), z = Lower(gone_to);
    if (z > a) {
      rows_.erase(rows_.begin() + static_cast<long>(a), rows_.begin() + static_cast<long>(z));
      margin = true;
    }
    if (shift != 0) {
      for (size_t i = a; i < rows_.size(); ++i) rows_[i].cost.line += shift;
      margin = margin || a < rows_.size();
    }
  }
  if (margin) e.MarginChanged();
}

int CostColumn::MarginWidth(const MyEdi& e) const {
  if (rows_.empty() || !e.Sense().costs_shown) return 0;
  if (width_ < 0) {
    fl_open_display();
    fl_font(kFont, kSize);
    const int chars = with_address_ ? 18 : 11;
    width_ = static_cast<int>(fl_width("0") * chars + 0.999);
  }
  return width_ + (e.NumberWidth() > 0 ? kPadLeft : kPadLeftAlone) + kPadRight;
}

void CostColumn::Draw(MyEdi& e, int margin_x) {
  const int width = MarginWidth(e);
  Fl_Text_Buffer* b = e.buffer();
  if (width <= 0 || !b) return;
  const DisplayArea area = DisplayTextArea(&e);
  const int row_h = DisplayRowHeight(&e);
  // A key that left the column as it was repaints only lines right of it.
  if (row_h <= 0 || !fl_not_clipped(margin_x, area.y, width, area.h)) return;
  fl_push_clip(margin_x, area.y, width, area.h);
  // A line between the column and the text.
  fl_color(fl_rgb_color(170, 170, 170));
  fl_yxline(margin_x + width - 2, area.y, area.y + area.h);
  const int left = margin_x + (e.NumberWidth() > 0 ? kPadLeft : kPadLeftAlone);
  const int first = DisplayFirstChar(&e), last = DisplayLastChar(&e);
  int pos = b->line_start(first);
  int line = e.LineOf(pos);
  size_t i = Lower(line);
  // Rows are found by position, which measures text in the display's own fonts; the
  // column's font is set again before each row is drawn.
  int baseline = -1;
  while (i < rows_.size() && pos <= last) {
    if (rows_[i].cost.line == line) {
      int x = 0, y = 0;
      // A line that starts above the view (wrapped) shows nothing.
      if (e.position_to_xy(pos, &x, &y) && fl_not_clipped(margin_x, y, width, row_h)) {
        fl_font(kFont, kSize);
        if (baseline < 0) baseline = (row_h + fl_height()) / 2 - fl_descent();
        const std::string t = FormatLineCost(&rows_[i].cost, with_address_);
        fl_color(rows_[i].stale ? StaleColor() : FreshColor());
        fl_draw(t.c_str(), static_cast<int>(t.size()), left, y + baseline);
      }
      ++i;
    }
    const int end = b->line_end(pos);
    if (end >= b->length()) break;
    pos = end + 1;
    ++line;
  }
  fl_pop_clip();
}
