/*
 * Passes each debugger command on to one method of the current workspace's DebugSession; the
 * callbacks keep no state, ignore both arguments and do nothing without a workspace.
 */
#include "commands/debug_commands.h"

#include "workspace/workspace.h"

namespace {

// Looked up afresh for each command, so no pointer is kept between callbacks. Null means no
// workspace; non-null does not say that a debugging run has started.
DebugSession* TheSession() {
  Workspace* ws = Workspace::Current();
  return ws ? &ws->debugger() : nullptr;
}

}  // namespace

void cb_Debug(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->StartOrContinue();
}

void cb_DebugStep(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->Step();
}

void cb_DebugStepOver(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->StepOver();
}

void cb_DebugStepOut(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->StepOut();
}

void cb_DebugRunToCursor(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->RunToCursor();
}

void cb_DebugWatch(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->WatchWordAtCursor();
}

// Unlike cb_Debug, this asks only to continue, not to start.
void cb_DebugContinue(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->Continue();
}

void cb_DebugHalt(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->Halt();
}

void cb_DebugReset(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->Reset();
}

void cb_DebugQuit(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->Quit();
}

void cb_DebugBreakpoint(Fl_Widget*, void*) {
  if (DebugSession* d = TheSession()) d->ToggleBreakpoint();
}
