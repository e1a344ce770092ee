#include "app/msgpane.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_utf8.h>

#include <algorithm>

#include "editor/display_internals.h"

namespace {

constexpr int kHeadHeight = 24;
// Seconds that lines wait before they go into the display.
constexpr double kFlushDelay = 0.05;

const Fl_Color kWarningColour = fl_rgb_color(160, 90, 0);

Fl_Text_Display::Style_Table_Entry kStyles[] = {
    // color        font            size attr                                   bgcolor
    {FL_BLACK,       FL_COURIER,        14, 0,                                        FL_WHITE},  // A
    {FL_DARK_RED,    FL_COURIER,        14, 0,                                        FL_WHITE},  // B
    {FL_BLACK,       FL_COURIER,        14, Fl_Text_Display::ATTR_UNDERLINE,         FL_WHITE},  // C
    {FL_DARK_RED,    FL_COURIER,        14, Fl_Text_Display::ATTR_UNDERLINE,         FL_WHITE},  // D
    {FL_DARK_BLUE,   FL_COURIER_BOLD,   14, 0,                                        FL_WHITE},  // E
    {FL_DARK_GREEN,  FL_COURIER_BOLD,   14, 0,                                        FL_WHITE},  // F
    {FL_RED,         FL_COURIER_BOLD,   14, 0,                                        FL_WHITE},  // G
    {FL_DARK3,       FL_COURIER_ITALIC, 14, 0,                                        FL_WHITE},  // H
    {kWarningColour, FL_COURIER,        14, 0,                                        FL_WHITE},  // I
    {kWarningColour, FL_COURIER,        14, Fl_Text_Display::ATTR_UNDERLINE,         FL_WHITE},  // J
    {FL_DARK_GREEN,  FL_COURIER,        14, 0,                                        FL_WHITE},  // K
};

// The text as the display can show it: control characters become '?', and bytes that
// are no UTF-8 are taken as Latin-1 / CP1252, as an older tool would have meant them.
std::string Displayable(const std::string& s) {
  bool plain = true;
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) {
      plain = false;
      break;
    }
  if (plain) return s;
  std::string out;
  out.reserve(s.size() + 8);
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      out += (c < 0x20 && c != '\t') || c == 0x7f ? '?' : static_cast<char>(c);
      ++p;
      continue;
    }
    int len = 0;
    unsigned cp = fl_utf8decode(p, end, &len);
    if (len > 1) {
      out.append(p, static_cast<size_t>(len));
      p += len;
    } else {
      char buf[8];
      out.append(buf, static_cast<size_t>(fl_utf8encode(cp, buf)));
      ++p;
    }
  }
  return out;
}

// 12345 as "12.345".
std::string Grouped(size_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

}  // namespace

// The read-only display of the pane: a click on a line, Enter, Up and Down select lines
// and report them (a click and Enter as chosen, to open their place); Escape presses
// "Abbrechen".
class MsgView : public Fl_Text_Display {
 public:
  MsgView(int X, int Y, int W, int H, MsgPane* pane) : Fl_Text_Display(X, Y, W, H), pane_(pane) {}

  // The last line is in view, so new lines should keep it there.
  bool AtEnd() { return scroll_row() + DisplayVisibleLines(this) - 1 >= Lines(); }
  void ShowEnd() { scroll(Lines(), 0); }
  int Lines() const { return DisplayBufferLines(this); }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH: {
        push_pos_ = -1;
        const DisplayArea area = DisplayTextArea(this);
        if (buffer() && Fl::event_button() == FL_LEFT_MOUSE &&
            Fl::event_inside(area.x, area.y, area.w, area.h))
          push_pos_ = xy_to_position(Fl::event_x(), Fl::event_y(), CURSOR_POS);
        break;
      }
      case FL_RELEASE: {
        int used = Fl_Text_Display::handle(event);
        // A click, not the end of a drag that selects text to copy.
        if (push_pos_ >= 0 && Fl::event_button() == FL_LEFT_MOUSE && Fl::event_is_click() &&
            !(Fl::event_state() & FL_SHIFT))
          pane_->ActivateLine(buffer()->count_lines(0, push_pos_));
        push_pos_ = -1;
        return used;
      }
      case FL_KEYBOARD: {
        if (!buffer()) break;
        const int key = Fl::event_key();
        const bool plain = !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
        const int line = buffer()->count_lines(0, insert_position());
        if (plain && (key == FL_Enter || key == FL_KP_Enter)) {
          pane_->ActivateLine(line);
          return 1;
        }
        if (plain && (key == FL_Up || key == FL_Down) && Lines() > 0) {
          int to = std::max(0, std::min(Lines() - 1, line + (key == FL_Down ? 1 : -1)));
          pane_->PickLine(to, false);
          return 1;
        }
        if (key == FL_Escape) {
          Fl_Button* stop = pane_->StopButton();
          if (!stop->active()) return 0;
          stop->do_callback();
          return 1;
        }
        break;
      }
      default:
        break;
    }
    return Fl_Text_Display::handle(event);
  }

 private:
  MsgPane* pane_;
  int push_pos_ = -1;
};

MsgPane::MsgPane(int X, int Y, int W, int H) : Fl_Flex(X, Y, W, H, Fl_Flex::COLUMN) {
  // The pane paints all of its area, so a border dragged over it leaves nothing behind.
  box(FL_FLAT_BOX);
  Fl_Flex* head = new Fl_Flex(X, Y, W, kHeadHeight, Fl_Flex::ROW);
  head->margin(4, 1, 4, 1);
  head->gap(4);
  title_ = new Fl_Box(0, 0, 0, 0, "Meldungen");
  title_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  stop_ = new Fl_Button(0, 0, 96, 0, "Abbrechen");
  stop_->tooltip("Laufendes Werkzeug beenden");
  stop_->clear_visible_focus();
  stop_->deactivate();
  head->fixed(stop_, 96);
  head->end();
  fixed(head, kHeadHeight);
  text_ = new Fl_Text_Buffer();
  style_ = new Fl_Text_Buffer();
  // The pane's text is never undone; no copy of removed lines is kept for it.
  text_->canUndo(0);
  style_->canUndo(0);
  view_ = new MsgView(X, Y + kHeadHeight, W, H - kHeadHeight, this);
  view_->buffer(text_);
  view_->highlight_data(style_, kStyles, static_cast<int>(sizeof kStyles / sizeof kStyles[0]), ST_PLAIN,
                        nullptr, nullptr);
  view_->textfont(FL_COURIER);
  view_->textsize(14);
  end();
  layout();
}

MsgPane::~MsgPane() {
  Fl::remove_timeout(FlushCb, this);
  // The display goes before its buffers (it unregisters itself from them).
  remove(view_);
  delete view_;
  delete text_;
  delete style_;
}

Fl_Color MsgPane::WarningColour() { return kWarningColour; }

Fl_Text_Display* MsgPane::Display() const { return view_; }

void MsgPane::Begin(const std::string& title) {
  Fl::remove_timeout(FlushCb, this);
  flush_due_ = false;
  title_text_ = title.empty() ? "Meldungen" : title;
  title_->copy_label(title_text_.c_str());
  pending_text_.clear();
  pending_style_.clear();
  pending_lines_ = 0;
  next_seq_ = 0;
  shown_lines_ = 0;
  header_ = false;
  text_->unselect();
  style_->text("");
  text_->text("");
}

void MsgPane::Add(const std::string& raw, char style) {
  const std::string text = Displayable(raw);
  pending_text_ += text;
  pending_text_ += '\n';
  pending_style_.append(text.size() + 1, style);
  ++pending_lines_;
  ++next_seq_;
  // A flood between two updates of the display: only its tail can ever be shown.
  if (pending_lines_ >= 2 * kMaxLines) TrimPending(kMaxLines);
  if (!flush_due_) {
    flush_due_ = true;
    Fl::add_timeout(kFlushDelay, FlushCb, this);
  }
}

// Keeps only the last `keep` waiting lines.
void MsgPane::TrimPending(size_t keep) {
  if (pending_lines_ <= keep) return;
  // The start of the last `keep` lines is just after the (keep + 1)-th '\n' from the end.
  size_t at = pending_text_.size() - 1;
  for (size_t found = 0; found < keep; ++found) at = pending_text_.rfind('\n', at - 1);
  pending_text_.erase(0, at + 1);
  pending_style_.erase(0, at + 1);
  pending_lines_ = keep;
}

void MsgPane::FlushCb(void* self) {
  MsgPane* p = static_cast<MsgPane*>(self);
  p->flush_due_ = false;
  p->Flush();
}

void MsgPane::Flush() {
  if (flush_due_) {
    Fl::remove_timeout(FlushCb, this);
    flush_due_ = false;
  }
  if (pending_lines_ == 0) return;
  const bool follow = view_->AtEnd();

  if (shown_lines_ + pending_lines_ > kMaxLines) {
    size_t excess = shown_lines_ + pending_lines_ - kMaxLines;
    size_t from_display = std::min(excess, shown_lines_);
    if (from_display) {
      int start = header_ ? text_->skip_lines(0, 1) : 0;
      int end = text_->skip_lines(start, static_cast<int>(from_display));
      style_->remove(start, end);
      text_->remove(start, end);
      shown_lines_ -= from_display;
    }
    if (excess > from_display) TrimPending(pending_lines_ - (excess - from_display));
  }
  SetHeader();

  style_->append(pending_style_.c_str());
  text_->append(pending_text_.c_str());
  shown_lines_ += pending_lines_;
  pending_text_.clear();
  pending_style_.clear();
  pending_lines_ = 0;
  if (follow) view_->ShowEnd();
}

void MsgPane::SetHeader() {
  const size_t dropped = Dropped();
  if (dropped == 0) return;
  const std::string text = "[" + Grouped(dropped) + " fr\xC3\xBChere Zeilen ausgelassen]";
  const std::string styles(text.size(), ST_NOTE);
  if (header_) {
    const int end = text_->line_end(0);
    style_->replace(0, end, styles.c_str());
    text_->replace(0, end, text.c_str());
  } else {
    style_->insert(0, (styles + static_cast<char>(ST_NOTE)).c_str());
    text_->insert(0, (text + "\n").c_str());
    header_ = true;
  }
}

int MsgPane::DisplayLine(size_t seq) const {
  const size_t first = Dropped();
  if (seq < first || seq >= first + shown_lines_) return -1;
  return static_cast<int>(seq - first) + (header_ ? 1 : 0);
}

size_t MsgPane::SeqOfLine(int line) const { return Dropped() + line - (header_ ? 1 : 0); }

std::string MsgPane::LineText(int line) const {
  const int start = text_->skip_lines(0, line);
  char* s = text_->text_range(start, text_->line_end(start));
  std::string out(s);
  free(s);
  return out;
}

void MsgPane::SelectLine(int line) {
  const int start = text_->skip_lines(0, line);
  text_->select(start, text_->skip_lines(start, 1));
  view_->insert_position(start);
  view_->show_insert_position();
}

void MsgPane::PickLine(int line, bool chosen) {
  SelectLine(line);
  // The note of the lines left out stands for the last of them; it shows no place.
  const bool note = header_ && line == 0;
  if (on_line) on_line(note ? Dropped() - 1 : SeqOfLine(line), chosen && !note);
}

void MsgPane::ActivateLine(int line) {
  Flush();
  if (line < 0 || line >= view_->Lines()) return;
  PickLine(line, true);
}

void MsgPane::ShowLine(size_t seq) {
  Flush();
  const int line = DisplayLine(seq);
  if (line >= 0) SelectLine(line);
}

void MsgPane::SetRunning(bool running) {
  if (running)
    stop_->activate();
  else
    stop_->deactivate();
}
