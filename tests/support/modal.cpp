/*
 * Answers a modal window from toolkit timeouts, since the call that shows it does not return to
 * the test until it closes. WhenShown gives Poll a heap-allocated Pending, which Poll deletes on
 * success and on giving up.
 */
#include "support/modal.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

namespace {

struct Pending {
  std::function<bool()> act;
  int triesLeft;
  double seconds;
};

// Fails and closes the modal window that is still open long after it was answered.
void Watch(void* w) {
  // The window may be gone by now, so `w` is only compared, never dereferenced.
  if (Fl::modal() == w && Fl::modal()->shown()) {
    ADD_FAILURE() << "the modal window stayed open after it was answered";
    Fl::modal()->hide();
  }
}

void Poll(void* v) {
  Pending* p = static_cast<Pending*>(v);
  if (p->act()) {
    if (Fl_Window* w = Fl::modal()) Fl::add_timeout(p->seconds, Watch, w);
    delete p;
    return;
  }
  if (--p->triesLeft > 0) {
    Fl::repeat_timeout(0.01, Poll, v);
    return;
  }
  ADD_FAILURE() << "the modal window was not answered in time";
  if (Fl_Window* w = Fl::modal()) w->hide();
  delete p;
}

}  // namespace

void WhenShown(std::function<bool()> act, double seconds) {
  Fl::add_timeout(0.01, Poll,
                  new Pending{std::move(act), static_cast<int>(seconds / 0.01) + 1, seconds});
}
