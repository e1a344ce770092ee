/*
 * Toggles or hides the current window's message pane; both commands do nothing without a window,
 * and hiding also needs a workspace whose job is idle.
 */
#include "app/window_commands.h"

#include "app/mainwindow.h"
#include "workspace/workspace.h"

void cb_Meldungen(Fl_Widget*, void*) {
  MainWindow* win = MainWindow::Current();
  if (!win) return;
  win->ShowMessagePane(!win->MessagePaneShown());
  if (Workspace* ws = win->workspace()) ws->docs().FocusEditor();
}

void cb_HideMessages(Fl_Widget*, void*) {
  MainWindow* win = MainWindow::Current();
  Workspace* ws = win ? win->workspace() : nullptr;
  if (ws && !ws->job().Running()) win->ShowMessagePane(false);
}
