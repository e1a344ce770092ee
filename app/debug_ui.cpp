/*
 * Connects the debugger's view hooks and the pane's buttons to each other through one file-wide
 * pane pointer. The hooks for clearing, state, messages and mode use that pointer without a null
 * check, so they are set only after the pane exists.
 */
#include "app/debug_ui.h"

#include <FL/Fl_Group.H>

#include "app/debugpane.h"
#include "app/layout.h"
#include "commands/debugger.h"

namespace {

DebugPane* pane = nullptr;

}  // namespace

DebugPane* TheDebugPane() { return pane; }

void ShowDebugPane(bool show) {
  if (work_area && pane) work_area->Show(pane, show);
}

DebugPane* CreateDebugPane() {
  Fl_Group* current = Fl_Group::current();
  // With no current group the new pane gets no parent; the caller's group is put back afterwards.
  Fl_Group::current(nullptr);
  pane = new DebugPane(0, 0, DebugPane::kWidth, 400);
  Fl_Group::current(current);
  pane->hide();
  pane->on_step = DebugStep;
  pane->on_continue = DebugContinue;
  pane->on_halt = DebugHalt;
  pane->on_reset = DebugReset;
  pane->on_quit = DebugQuit;
  debug_view.show = ShowDebugPane;
  debug_view.clear = [] { pane->Clear(); };
  debug_view.state = [](const CpuState& s) { pane->Show(s); };
  debug_view.message = [](const std::string& text, bool fault) { pane->SetMessage(text, fault); };
  debug_view.mode = [](DebugView::Mode m) {
    pane->SetMode(m == DebugView::kRunning   ? DebugPane::kRunning
                  : m == DebugView::kStopped ? DebugPane::kStopped
                                             : DebugPane::kIdle);
  };
  return pane;
}
