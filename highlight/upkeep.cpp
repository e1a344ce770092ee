#include "highlight/upkeep.h"

#include <FL/Fl.H>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "editor/bufmem.h"
#include "core/bookmark_logic.h"
#include "highlight/styletable.h"
#include "core/tokenizer.h"

namespace {

void StyleIdle(void* v);

// Restyling still to do for one document, kept with its editor: every letter before
// `from` is what a fresh styling gives, and a pass from the line start `from` must run
// through `through` before it may stop. -1: nothing pending. The editor has it done for
// the view before it draws.
class PendingStyle : public DeferredWork {
 public:
  ~PendingStyle() override { DropIdle(); }
  int From() const override { return from; }
  void DoForView(MyEdi* e) override;

  // The job doing it: first a timeout, then an idle job.
  void KeepPending(MyEdi* e);
  void DropIdle();

  int from = -1;
  int through = -1;
  MyEdi* idle_for = nullptr;  // the editor the job works on; null: no job
};

// The document's pending state, made with its first styling.
PendingStyle& Pending(MyEdi* e) {
  if (PendingStyle* p = static_cast<PendingStyle*>(e->Deferred())) return *p;
  e->SetDeferred(std::unique_ptr<DeferredWork>(new PendingStyle));
  return *static_cast<PendingStyle*>(e->Deferred());
}

}  // namespace

void style_unfinished_cb(int, void*) {}

void AttachStyle(MyEdi* e) {
  Pending(e);
  e->highlight_data(e->GetStilbuf(), styletable, 14, 'A', style_unfinished_cb, nullptr);
}

int StylePendingFrom(MyEdi* e) { return e->Deferred() ? e->Deferred()->From() : -1; }

void style_init(MyEdi* e, const char* text) {
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  if (!tb || !sb) return;
  const int n = tb->length();
  const bool later = e->GetFlag(EF_HIGHLIGHT) && n > kStyleAllAtOnce;
  // The bytes in one piece: given, the buffer's own memory, or a copy of it. Styling
  // needs them NUL-terminated, which only the given text and the copy are.
  const bool whole = n > 0 && PieceLength(tb, 0, n) == n;
  char* copy = text || (later && whole) ? nullptr : tb->text();
  const char* bytes = text ? text : copy ? copy : whole ? tb->address(0) : "";
  PendingStyle& p = Pending(e);
  p.from = p.through = -1;
  p.DropIdle();
  // The letters are written into the style buffer's own memory where it lies in one
  // piece, so that no further block of the document's size is made and filled. A style
  // buffer of another length (an empty one, at opening) first takes the text's n bytes,
  // as the nearest source of that length; replacing bytes that are there would copy
  // them once more for the buffer's change listeners.
  if (sb->length() != n) sb->replace(0, sb->length(), bytes, n);
  char* letters = n > 0 && PieceLength(sb, 0, n) == n ? sb->address(0) : nullptr;
  std::string spare;
  if (n > 0 && !letters) {
    spare.resize(static_cast<size_t>(n));
    letters = &spare[0];
  }
  if (letters) {
    memset(letters, 'A', static_cast<size_t>(n));
    // A whole-document pass starts at the first byte, where no comment can be open,
    // whatever an earlier pass over another text left behind.
    siMod = 0;
    if (e->GetFlag(EF_HIGHLIGHT) && !later) style_parse(bytes, letters, n, e->GetFlag(EF_KIND), 1);
    if (!spare.empty()) WriteRange(sb, 0, spare.data(), n);
  }
  free(copy);
  if (later) {
    // Every line pending from the first; no pass may stop before the end.
    p.from = 0;
    p.through = n;
    p.KeepPending(e);
  }
  LZMarkAll(e);
  e->redraw();
}

// ---------------------------------------------------------------------------------
// Restyling after an edit.
//
// The reference is the whole-document pass of style_init: one run from the first byte
// with no comment open. In that pass the only state carried from one line to the next
// is whether a block comment is open, and a newline gets 'C' exactly when one is open
// across it (separators are 'A' otherwise; line comments stop before the newline). So
// the letter of the newline before a line tells the state at its start, and a line's
// letters follow from its text and that state alone. The one exception is the last
// character of the document: inside an open comment it keeps 'A'.
//
// An edit restyles its own lines, starting from the state its first line's newline
// letter shows, and then goes on line by line only while the state at a line's end
// differs from the one its stored newline letter shows: once they agree, every letter
// after it is already what the pass would give.
//
// A comment opened or closed far from its end would restyle up to the end of the
// document at once (30 ms at 10 MB). An edit therefore restyles at once only through
// the view and a stretch past it; the rest stays pending (PendingStyle::from) and is
// done by an idle job in small steps, or before drawing when a scroll brings it into
// view (PendingStyle). Pending letters keep the property the agreement test needs: each line's
// letters are those its text gives from the state its stored newline letter shows,
// except for the line at `from` and lines changed while pending, all of which lie
// before `through`; a pass from `from` does not stop on agreement before it.

namespace {

// Scratch memory kept between edits, so that a keystroke allocates nothing.
std::string gText, gStyle;

// Bytes past the view that an edit restyles at once, and bytes one idle step restyles.
int gAtOnce = kStyleAtOnce;
int gPerStep = kStylePerStep;

// Letters of one line as the whole-document pass gives them. `text` holds the line and
// its newline (or, for the last line, the rest of the text followed by a NUL); `open`
// says whether a block comment is open at its start; `last` whether the line ends the
// document. Returns whether a block comment is open after the line.
bool StyleLine(const char* text, char* style, int n, bool open, bool last, int kind, int hl) {
  memset(style, 'A', static_cast<size_t>(n));
  if (!hl || n == 0) return false;
  int p = 0;
  if (open) {
    // The comment ends at the first '/' right after a '*' (the newline before the line
    // is no '*', so that pair lies inside the line).
    int q = 1;
    while (q < n && !(text[q] == '/' && text[q - 1] == '*')) ++q;
    if (q >= n) {
      memset(style, 'C', static_cast<size_t>(n));
      if (last) style[n - 1] = 'A';
      return true;
    }
    memset(style, 'C', static_cast<size_t>(q + 1));
    p = q + 1;
  }
  siMod = 0;
  style_parse(text + p, style + p, n - p, kind, hl);
  // The styler leaves the last letter of a run that ends in an open comment as it was;
  // only at the end of the document is that the whole pass's result too.
  if (siMod == 1 && !last) style[n - 1] = 'C';
  return siMod == 1;
}

// The first line start at or after `pos`, or the end of the text.
int NextLineStart(const Fl_Text_Buffer* tb, int pos) {
  const int len = tb->length();
  if (pos >= len) return len;
  if (pos > 0 && tb->byte_at(pos - 1) == '\n') return pos;
  int le = tb->line_end(pos);
  return le < len ? le + 1 : len;
}

// Restyles `e` by whole lines from the line start `start`: always up to `least` (a line
// start or the end of the text), then on until a line ends in the state that its stored
// newline letter shows; once at or past `limit`, it stops at the next line start anyway
// and leaves the rest pending. `start` lies at or before any pending letters. Returns
// where the restyled letters end.
int Restyle(MyEdi* e, int start, int least, int limit = INT_MAX) {
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  const int len = tb->length();
  const int kind = e->GetFlag(EF_KIND);
  const int hl = e->GetFlag(EF_HIGHLIGHT);
  bool open = hl && start > 0 && sb->byte_at(start - 1) == 'C';
  PendingStyle& p = Pending(e);
  const int from = p.from, through = p.through;
  const bool pending = from >= 0;
  bool stopped = false, settled = false;

  int a = start;
  int block = 4096;  // lines past the changed ones are taken in growing blocks
  while (a < len) {
    // First the changed lines as one piece, then blocks of whole lines.
    const int b = a < least ? least : NextLineStart(tb, std::min(len, a + block));
    ReadRange(tb, a, b, gText);
    gStyle.resize(static_cast<size_t>(b - a));
    int ls = a;
    while (ls < b) {
      const char* t = gText.data() + (ls - a);
      const void* nl = memchr(t, '\n', static_cast<size_t>(b - ls));
      const int n = nl ? static_cast<int>(static_cast<const char*>(nl) - t) + 1 : b - ls;
      const int le = ls + n;  // start of the next line
      // What the stored letters say about the next line's start, read before writing.
      const bool was_open = le < len && sb->byte_at(le - 1) == 'C';
      open = StyleLine(t, &gStyle[static_cast<size_t>(ls - a)], n, open, le == len, kind, hl);
      ls = le;
      if (ls >= least && open == was_open && (!pending || ls < from || ls > through)) {
        settled = true;
        break;
      }
      if (ls >= least && ls >= limit && ls < len) {
        stopped = true;
        break;
      }
    }
    WriteRange(sb, a, gStyle.data(), ls - a);
    a = ls;
    if (settled || stopped) break;
    block = std::min(block * 2, 1 << 20);
  }
  if (stopped) {
    p.from = a;
    p.through = pending && through > a ? through : a;
  } else if (!settled || (pending && a > from)) {
    // At the end of the text, or through everything that was pending.
    p.from = p.through = -1;
  }
  if (gText.capacity() > (4u << 20)) {
    std::string().swap(gText);
    std::string().swap(gStyle);
  }
  return a;
}

// Restyles pending letters of `e` from where they start, up to `limit`, with its
// bookmarks unmarked meanwhile. Returns where the restyled letters end.
int RestylePending(MyEdi* e, int limit) {
  const int from = Pending(e).from;
  LZUnmarkAll(e);
  const int end = Restyle(e, from, from, limit);
  LZMarkAll(e);
  return end;
}

void PendingStyle::DropIdle() {
  if (!idle_for) return;
  Fl::remove_timeout(StyleIdle, this);
  Fl::remove_idle(StyleIdle, this);
  idle_for = nullptr;
}

// The job of pending restyling: first a timeout, so that the X server has drawn the
// key's change before this process takes the processor again; then an idle job that
// restyles a step each time the toolkit is idle, until nothing is pending.
void StyleIdle(void* v) {
  PendingStyle* p = static_cast<PendingStyle*>(v);
  MyEdi* e = p->idle_for;
  if (!Fl::has_idle(StyleIdle, p)) {
    Fl::add_idle(StyleIdle, p);
    return;
  }
  // A redraw waiting goes first: the toolkit runs idle jobs before it draws.
  if (Fl::damage()) return;
  if (p->from >= 0) {
    const int from = p->from;
    const int end = RestylePending(e, from + gPerStep);
    if (from <= e->LastShownChar()) e->redisplay_range(from, end);
  }
  if (p->from < 0) p->DropIdle();
}

void PendingStyle::KeepPending(MyEdi* e) {
  if (from < 0 || idle_for) return;
  idle_for = e;
  Fl::add_timeout(0.03, StyleIdle, this);
}

// Before drawing: the pending letters in view.
void PendingStyle::DoForView(MyEdi* e) {
  if (from >= 0) RestylePending(e, e->LastShownChar() + 1);
  KeepPending(e);
}

}  // namespace

void style_finish(MyEdi* e) {
  PendingStyle& p = Pending(e);
  while (p.from >= 0) RestylePending(e, INT_MAX);
  p.DropIdle();
}

void style_set_reach(int at_once, int per_step) {
  gAtOnce = at_once;
  gPerStep = per_step;
}

void style_update(int pos, int nInserted, int nDeleted, int, const char* deletedText, void* cbArg) {
  if (nInserted == 0 && nDeleted == 0) return;
  MyEdi* e = static_cast<MyEdi*>(cbArg);
  Fl_Text_Buffer* tb = e->buffer();
  Fl_Text_Buffer* sb = e->GetStilbuf();
  if (!tb || !sb) return;

  // The marks come off, so that the letters are the styler's own while they are read and
  // rewritten; they go back on, on the shifted bookmarks, at the end.
  LZUnmarkAll(e);
  if (nInserted > 0) {
    std::string fresh(static_cast<size_t>(nInserted), 'A');
    sb->replace(pos, pos + nDeleted, fresh.data(), nInserted);
  } else {
    sb->remove(pos, pos + nDeleted);
  }
  if (!e->vLZArr.empty()) {
    MarkMover mover = MarksMover(e, pos, nInserted, nDeleted, deletedText);
    LZShift(e, mover);
  }
  PendingStyle& p = Pending(e);
  if (p.from >= 0) {
    // Pending letters move with the text.
    p.from = tb->line_start(LZShiftPos(p.from, pos, nInserted, nDeleted));
    p.through = std::max(p.from, LZShiftPos(p.through, pos, nInserted, nDeleted));
  }

  const int len = tb->length();
  if (sb->length() != len) {
    // Cannot happen while every change comes through here; should it, the letters are
    // made whole again rather than written beside the text.
    sb->text(std::string(static_cast<size_t>(len), 'A').c_str());
    p.from = p.through = -1;
    p.DropIdle();
    Restyle(e, 0, len);
    LZMarkAll(e);
    e->redisplay_range(0, len);
    return;
  }
  int start = tb->line_start(pos);
  // An edit at the end of the text that starts a line: the newline before it was, or now
  // is, the last character, whose letter tells nothing. Start a line earlier.
  if (start == pos && start > 0 && pos + nInserted == len) start = tb->line_start(start - 1);
  // The changed lines: through the line that holds the first character after the change.
  const int le = tb->line_end(pos + nInserted);
  const int least = le < len ? le + 1 : len;
  if (p.from >= 0 && start > p.from) {
    // The change lies among pending letters: the pass that restyles them takes its lines
    // too. Were they in view, drawing restyles them first.
    p.through = std::max(p.through, least);
    LZMarkAll(e);
    return;
  }
  // Through the view (the display takes in the change after this) and a stretch past it.
  const int view = e->LastShownChar() + std::max(0, nInserted - nDeleted);
  const int end = Restyle(e, start, least, view + gAtOnce);

  LZMarkAll(e);
  e->redisplay_range(start, end);
  p.KeepPending(e);
}
