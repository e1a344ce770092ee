#include "app/debug_ui.h"

#include <FL/Fl.H>

#include "app/app.h"
#include "app/debugpane.h"
#include "commands/commands.h"
#include "commands/debugger.h"

namespace {

constexpr int kPaneWidth = 300;
DebugPane* pane = nullptr;

// The debugger's keys, for shortcuts no widget took. F9 works without a session too.
int DebugKeys(int event) {
  if (event != FL_SHORTCUT || Fl::modal() || !win_app || !win_app->visible()) return 0;
  const int key = Fl::event_key();
  if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
  const bool shift = Fl::event_state(FL_SHIFT) != 0;
  if (key == FL_F + 9 && !shift) {
    DebugToggleBreakpoint();
    return 1;
  }
  if (!DebugActive()) return 0;
  if (key == FL_F + 11 && !shift) {
    DebugStep();
    return 1;
  }
  if (key == FL_F + 5) {
    if (shift)
      DebugQuit();
    else
      cb_Debug(nullptr, nullptr);
    return 1;
  }
  return 0;
}

}  // namespace

DebugPane* TheDebugPane() { return pane; }

void ShowDebugPane(bool show) {
  if (!win_app || !tbs) return;
  if (show == (pane && pane->visible())) return;
  if (show) {
    if (!pane) {
      win_app->begin();
      pane = new DebugPane(tbs->x() + tbs->w() - kPaneWidth, tbs->y(), kPaneWidth, tbs->h());
      win_app->end();
      pane->on_step = DebugStep;
      pane->on_continue = DebugContinue;
      pane->on_halt = DebugHalt;
      pane->on_reset = DebugReset;
      pane->on_quit = DebugQuit;
    } else {
      pane->resize(tbs->x() + tbs->w() - kPaneWidth, tbs->y(), kPaneWidth, tbs->h());
    }
    tbs->resize(tbs->x(), tbs->y(), tbs->w() - kPaneWidth, tbs->h());
    pane->show();
  } else {
    pane->hide();
    tbs->resize(tbs->x(), tbs->y(), tbs->w() + kPaneWidth, tbs->h());
  }
  win_app->init_sizes();
  win_app->redraw();
}

void InstallDebugUi() {
  debug_view.show = ShowDebugPane;
  debug_view.clear = [] {
    if (pane) pane->Clear();
  };
  debug_view.state = [](const CpuState& s) {
    if (pane) pane->Show(s);
  };
  debug_view.message = [](const std::string& text, bool fault) {
    if (pane) pane->SetMessage(text, fault);
  };
  debug_view.mode = [](DebugView::Mode m) {
    if (!pane) return;
    pane->SetMode(m == DebugView::kRunning   ? DebugPane::kRunning
                  : m == DebugView::kStopped ? DebugPane::kStopped
                                             : DebugPane::kIdle);
  };
  Fl::add_handler(DebugKeys);
}
