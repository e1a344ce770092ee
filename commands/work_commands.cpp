/*
 * Cancels the current workspace's work; without a workspace nothing happens.
 */
#include "commands/work_commands.h"

#include "workspace/workspace.h"

void cb_CancelWork(Fl_Widget*, void*) {
  if (Workspace* ws = Workspace::Current()) ws->work().Cancel();
}
