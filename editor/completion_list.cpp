// The completion list: the candidates of core/completion in a popup below the cursor,
// filtered as the user types on.
#include "editor/completion_list.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>

#include "editor/MyEdi.h"
#include "editor/bufmem.h"
#include "editor/display_internals.h"
#include "editor/popup.h"
#include "editor/word_help.h"

namespace {

constexpr Fl_Font kFont = FL_COURIER;
constexpr Fl_Fontsize kSize = 14;
constexpr int kPad = 4;

// Decides where a word begins and when typing has left it. In assembler `P1.0` counts as one word,
// while in the other languages the dot ends it. Bytes of UTF-8 letters beyond ASCII end a word
// too.
bool WordChar(char c, SourceLang lang) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
    return true;
  return lang == SourceLang::Asm && (c == '.' || c == '$');
}

// Selects the list's font as a side effect, because fl_height() measures the current one. Drawing,
// clicks and the window height all take the row height from here, so they agree.
int RowHeight() {
  fl_font(kFont, kSize);
  return fl_height() + 2;
}

// The rows of the list, the selected one highlighted, scrolled so that it shows; a click
// takes a row.
class ListWindow : public Popup {
 public:
  explicit ListWindow(CompletionList& owner) : Popup(10, 10), owner_(owner) {}
  int top = 0;  // the first row shown

  void draw() override {
    fl_color(FL_BACKGROUND2_COLOR);
    fl_rectf(0, 0, w(), h());
    fl_font(kFont, kSize);
    const int row = RowHeight();
    const std::vector<Completion>& offered = owner_.Offered();
    for (int i = top; i < static_cast<int>(offered.size()) && (i - top) * row < h(); ++i) {
      const int y = 1 + (i - top) * row;
      const bool sel = i == owner_.Selected();
      if (sel) {
        fl_color(FL_SELECTION_COLOR);
        fl_rectf(1, y, w() - 2, row);
      }
      fl_color(sel ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR) : FL_FOREGROUND_COLOR);
      fl_draw(offered[i].word.c_str(), kPad, y, w() - 2 * kPad, row, FL_ALIGN_LEFT | FL_ALIGN_CLIP,
              nullptr, 0);
      fl_color(sel ? fl_contrast(FL_DARK3, FL_SELECTION_COLOR) : FL_DARK3);
      fl_draw(CompletionList::KindName(offered[i].kind), kPad, y, w() - 2 * kPad, row,
              FL_ALIGN_RIGHT | FL_ALIGN_CLIP, nullptr, 0);
    }
    // The frame comes last because the loop can begin one row too many: at the height Place asks
    // for, ten rows plus 2 pixels, an eleventh row starts at y = h - 1, and the frame covers that
    // pixel line.
    fl_color(FL_DARK3);
    fl_rect(0, 0, w(), h());
  }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH: {
        // The 1 takes off the frame. With rows 18 pixels high and top = 3, a click at y = 40 gives
        // 3 + 39 / 18 = 5. Take hides this window but does not delete it, so the handler can still
        // return.
        const int row = top + (Fl::event_y() - 1) / RowHeight();
        if (row >= 0 && row < static_cast<int>(owner_.Offered().size())) owner_.Take(row);
        return 1;
      }
      case FL_MOUSEWHEEL:
        // The wheel moves the selection by three rows a step; the view scrolls only when Move has
        // to keep the selected row in sight.
        owner_.Move(Fl::event_dy() * 3);
        return 1;
      default:
        return Popup::handle(event);
    }
  }

 private:
  CompletionList& owner_;
};

}  // namespace

CompletionList::CompletionList() = default;
// Defined here because the header only declares Popup, and the unique_ptr needs the complete type
// to delete it.
CompletionList::~CompletionList() = default;

const char* CompletionList::KindName(Completion::Kind k) {
  switch (k) {
    case Completion::Kind::Label: return "Label";
    case Completion::Kind::Variable: return "Variable";
    case Completion::Kind::Keyword: return "Schlüsselwort";
    case Completion::Kind::Mnemonic: return "Befehl";
    case Completion::Kind::Register: return "Register";
    case Completion::Kind::Sfr: return "SFR";
    case Completion::Kind::Bit: return "Bit";
    case Completion::Kind::Directive: return "Direktive";
  }
  return "";
}

bool CompletionList::Showing() const { return editor_ && window_ && window_->shown(); }

bool CompletionList::Open(MyEdi& e) {
  // Clearing the old state first matters: with typed_ and offered_ left over, Refilter could take
  // its shortcut and keep the words of the previous list.
  Close();
  Fl_Text_Buffer* b = e.buffer();
  if (!b) return false;
  lang_ = LangOf(e);
  const int pos = e.insert_position();
  const int ls = b->line_start(pos);
  start_ = pos;
  while (start_ > ls && WordChar(b->byte_at(start_ - 1), lang_)) --start_;
  // The document's own words, read once; filtering then costs nothing more per key.
  std::string text;
  if (b->length() > 0) ReadRange(b, 0, b->length(), text);
  labels_ = FindLabels(text, lang_);
  variables_ = FindVariables(text, lang_);
  // Refilter reads editor_, so it must be set before the call. If no word fits, Refilter closes
  // the list, which resets editor_, and Showing() then returns false.
  editor_ = &e;
  Refilter();
  return Showing();
}

// Keeps window_ for the next opening, and leaves start_ alone, which Take still needs after it has
// closed the list.
void CompletionList::Close() {
  if (window_) window_->hide();
  editor_ = nullptr;
  offered_.clear();
  typed_.clear();
  selected_ = 0;
}

void CompletionList::Refilter() {
  MyEdi* e = editor_;
  Fl_Text_Buffer* b = e ? e->buffer() : nullptr;
  const int pos = e ? e->insert_position() : 0;
  // Closes when the cursor has moved in front of the word or the text has become shorter than the
  // cursor's position. A cursor behind the word is caught below, when the text in between holds a
  // byte that is no word character.
  if (!b || pos < start_ || pos > b->length()) return Close();
  std::string typed;
  if (pos > start_) ReadRange(b, start_, pos, typed);
  for (char c : typed)
    if (!WordChar(c, lang_)) return Close();
  // A key that left the word as it was (Shift, a cursor key inside it) keeps the selection.
  if (Showing() && typed == typed_ && !offered_.empty()) return Place();
  const EditorSense& sense = e->Sense();
  std::vector<Completion> offered =
      CompletionsFor(typed, labels_, variables_, lang_, sense.asm_case, sense.sfrs);
  if (offered.empty()) return Close();
  typed_ = std::move(typed);
  offered_ = std::move(offered);
  selected_ = 0;
  if (!window_) window_ = std::make_unique<ListWindow>(*this);
  // The cast holds because window_ is only ever filled with a ListWindow, just above. The view
  // goes back to the top together with the selection, since both index the new offers.
  static_cast<ListWindow*>(window_.get())->top = 0;
  Place();
}

// Anchors the list at the start of the word, not at the cursor, so it stays put while the user
// types. Closes it when that position is not on screen.
void CompletionList::Place() {
  MyEdi* e = editor_;
  Fl_Window* win = e ? e->window() : nullptr;
  int x = 0, y = 0;
  if (!win || !e->visible_r() || !e->position_to_xy(start_, &x, &y)) return Close();
  fl_open_display();
  fl_font(kFont, kSize);
  int words = 0, kinds = 0;
  for (const Completion& c : offered_) {
    // Adding 0.999 before the cast rounds up, so a width of 33.2 becomes 34 and the text is not
    // clipped.
    words = std::max(words, static_cast<int>(fl_width(c.word.c_str()) + 0.999));
    kinds = std::max(kinds, static_cast<int>(fl_width(KindName(c.kind)) + 0.999));
  }
  const int rows = std::min(static_cast<int>(offered_.size()), kRows);
  const int row = std::max(DisplayRowHeight(e), 1);
  // Shifting left by kPad puts the offered words, drawn kPad inside the window, right under the
  // typed one. Three offers with rows of 18 pixels give a height of 3 * 18 + 2 = 56.
  window_->Place(win->x_root() + x - kPad, win->y_root() + y + row, win->y_root() + y,
                 std::max(160, words + kinds + 4 * kPad), rows * RowHeight() + 2);
}

void CompletionList::Move(int rows) {
  if (offered_.empty()) return;
  const int n = static_cast<int>(offered_.size());
  // With 12 offers and row 8 selected, Page Down asks for 18 and gets 11; top then becomes 11 - 10
  // + 1 = 2, so rows 2 to 11 show.
  selected_ = std::max(0, std::min(n - 1, selected_ + rows));
  ListWindow* w = static_cast<ListWindow*>(window_.get());
  if (!w) return;
  if (selected_ < w->top) w->top = selected_;
  if (selected_ >= w->top + kRows) w->top = selected_ - kRows + 1;
  w->redraw();
}

void CompletionList::Take(int row) {
  MyEdi* e = editor_;
  if (row < 0) row = selected_;
  if (!e || row >= static_cast<int>(offered_.size())) return Close();
  // The word is copied because Close() empties offered_.
  const std::string word = offered_[static_cast<size_t>(row)].word;
  const int pos = e->insert_position();
  Close();
  Fl_Text_Buffer* b = e->buffer();
  if (!b) return;
  b->unselect();
  // Replaces only what was typed, from start_ to the cursor. `PU` at 40 completed to `PUSH`
  // replaces [40, 42) and puts the cursor at 44.
  b->replace(start_, pos, word.c_str());
  e->insert_position(start_ + static_cast<int>(word.size()));
  e->show_insert_position();
  e->UpdateStatus();
  // A click in the list leaves the keyboard where it was: in the editor.
  if (Fl::focus() != e) Fl::focus(e);
}

bool CompletionList::Handle(MyEdi& e, int event) {
  if (!Showing()) return false;
  switch (event) {
    case FL_KEYBOARD: {
      // Key combinations are left to the editor, and the list stays open.
      if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return false;
      switch (Fl::event_key()) {
        case FL_Up: Move(-1); return true;
        case FL_Down: Move(1); return true;
        case FL_Page_Up: Move(-kRows); return true;
        case FL_Page_Down: Move(kRows); return true;
        case FL_Enter:
        case FL_KP_Enter:
        case FL_Tab: Take(); return true;
        case FL_Escape: Close(); return true;
        default: return false;
      }
    }
    // These events close the list but return false, so that the editor still acts on them.
    case FL_PUSH:
    case FL_UNFOCUS:
    case FL_HIDE:
      Close();
      return false;
    default:
      return false;
  }
}

// Runs once the editor has handled the key, so Refilter sees the changed text and the new cursor
// position.
void CompletionList::After(MyEdi& e, int event) {
  if (event == FL_KEYBOARD && Showing() && editor_ == &e) Refilter();
}
