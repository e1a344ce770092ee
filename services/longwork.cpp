#include "services/longwork.h"

#include <FL/Fl.H>

#include <utility>

namespace {

Fl_Event_Dispatch g_before = nullptr;  // the dispatch in force before the work began

// While work in one go runs, the event loop turns only to draw and to take Escape: a
// click or key would start a command in the middle of it. Dialogs that come up
// meanwhile (a tool's closing message) are answered as always.
int DropInput(int event, Fl_Window* w) {
  if (!Fl::modal()) {
    switch (event) {
      case FL_PUSH:
      case FL_RELEASE:
      case FL_DRAG:
      case FL_MOUSEWHEEL:
      case FL_PASTE:
      case FL_DND_ENTER:
      case FL_DND_DRAG:
      case FL_DND_LEAVE:
      case FL_DND_RELEASE:
        return 1;
      case FL_KEYBOARD:
      case FL_KEYUP:
      case FL_SHORTCUT:
        if (Fl::event_key() != FL_Escape) return 1;
        break;
      default:
        break;
    }
  }
  return g_before ? g_before(event, w) : Fl::handle_(event, w);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

LongWork::~LongWork() {
  Fl::remove_idle(RunSlice, this);
  if (depth_ > 0) Fl::event_dispatch(g_before);
}

void LongWork::Begin(const std::string& what) {
  if (depth_++ > 0) return;
  what_ = what;
  cancelled_ = false;
  begun_ = turned_ = Clock::now();
  g_before = Fl::event_dispatch();
  Fl::event_dispatch(DropInput);
}

bool LongWork::Step(uint64_t done, uint64_t total) {
  if (depth_ == 0) return true;
  const Clock::time_point now = Clock::now();
  // The end of a phase always shows once the progress does, so that what follows it is
  // seen as the rest.
  if (!cancelled_ && (Seconds(now - turned_) >= turn_every_ || (done >= total && shown_))) {
    turned_ = now;
    Show(what_, done, total, begun_);
    Fl::check();
  }
  return !cancelled_;
}

void LongWork::End() {
  if (depth_ == 0 || --depth_ > 0) return;
  Fl::event_dispatch(g_before);
  Hide();
  // The work in slices shows again at its next slice.
}

bool LongWork::Start(const std::string& what, std::function<bool()> slice, std::function<void(bool)> done) {
  if (slice_ || !slice) return false;
  slice_ = std::move(slice);
  done_ = std::move(done);
  slice_what_ = what;
  slice_begun_ = Clock::now();
  slice_cancelled_ = false;
  Fl::add_idle(RunSlice, this);
  return true;
}

void LongWork::Progress(uint64_t done, uint64_t total) {
  if (slice_ && depth_ == 0) Show(slice_what_, done, total, slice_begun_);
}

void LongWork::Cancel() {
  if (depth_ > 0) {
    cancelled_ = true;
    return;
  }
  if (slice_) slice_cancelled_ = true;
}

void LongWork::RunSlice(void* v) {
  LongWork* w = static_cast<LongWork*>(v);
  // Work in one go that turns the event loop goes first.
  if (w->depth_ > 0 || !w->slice_) return;
  const bool more = !w->slice_cancelled_ && w->slice_();
  if (!more) w->Finish(w->slice_cancelled_);
}

void LongWork::Finish(bool cancelled) {
  Fl::remove_idle(RunSlice, this);
  std::function<void(bool)> done = std::move(done_);
  slice_ = nullptr;
  done_ = nullptr;
  Hide();
  if (done) done(cancelled);
}

void LongWork::Show(const std::string& what, uint64_t done, uint64_t total, Clock::time_point since) {
  if (!on_progress || Seconds(Clock::now() - since) < show_after_) return;
  shown_ = true;
  const double f = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
  on_progress(what, f > 1 ? 1 : f);
}

void LongWork::Hide() {
  if (!shown_) return;
  shown_ = false;
  if (on_progress) on_progress("", 0);
}
