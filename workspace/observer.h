// What the workspace tells the window: the one interface through which the documents,
// the settings, the tool job and the debugger show themselves. Nothing in the workspace
// reaches the window otherwise. Every call does nothing by default, so that a test
// watches only what it looks at.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/s51reply.h"

class MyEdi;
struct DebugModel;

class WorkspaceObserver {
 public:
  virtual ~WorkspaceObserver() = default;

  // --- Documents ---
  // A new document's editor: the window takes it under a tab (it is activated next).
  virtual void DocumentAdded(MyEdi* e) {}
  // A document's editor goes; it is deleted right after.
  virtual void DocumentRemoved(MyEdi* e) {}
  // `e` is the active document now, or its name changed: its tab shows, and the title,
  // the tab's label colour and the highlighting tick follow it.
  virtual void DocumentActivated(MyEdi* e) {}
  // The modified flag or the highlighting switch of `e` may have changed (after every
  // change of its text, too: only what differs is drawn again).
  virtual void DocumentStateChanged(MyEdi* e) {}
  // Where the cursor of `e` is: `line` from 1, `col` from 0.
  virtual void CursorMoved(MyEdi* e, int line, int col) {}
  // A short word in the status bar on what a command just did ("Suche am Anfang
  // fortgesetzt"); empty: none.
  virtual void StatusNote(const std::string& text) {}
  // Long work (`what` names it) got as far as `fraction` (0 to 1); an empty `what`: it is
  // over and its progress goes.
  virtual void WorkProgress(const std::string& what, double fraction) {}
  // The right mouse button in `e`'s text: true when the window showed its menu there.
  virtual bool EditorContextMenu(MyEdi* e) { return false; }
  // What the selected lines of the active document `e` cost ("12 Byte, 18 Zyklen =
  // 19,5 µs"); empty when there is nothing to sum.
  virtual void SelectionCost(MyEdi* e, const std::string& text) {}

  // --- Settings kept between runs ---
  // The line-number or the save-before-build setting changed: the ticks follow.
  virtual void SettingsChanged() {}
  // The recent files, newest first.
  virtual void RecentFilesChanged(const std::vector<std::string>& files) {}
  // The window's place and panes: restored from the settings, or kept in them.
  virtual void RestoreLayout() {}
  virtual void KeepLayout() {}
  // The target in force changed (another part, clock, model, or a project came or went).
  virtual void TargetChanged() {}

  // --- The project ---
  // A project was opened (`name` is its name) or closed (`name` empty).
  virtual void ProjectChanged(const std::string& name) {}

  // --- The tool job ---
  // A tool starts (`what` names it) or the run is over (`what` empty).
  virtual void ToolRunning(const std::string& what) {}
  // The run's output: a new run titled `title`, each of its lines (`kind` is one of
  // RunLog's line kinds), and its end (every line is out).
  virtual void ToolOutputBegin(const std::string& title) {}
  virtual void ToolOutputLine(const std::string& text, char kind) {}
  virtual void ToolOutputEnd() {}
  // The job went to the place that line `line` of the run's output shows.
  virtual void ToolLineChosen(size_t line) {}

  // --- The debugger ---
  enum DebugMode { kDebugIdle, kDebugStopped, kDebugRunning };
  // The debug pane shows or goes.
  virtual void DebugShown(bool show) {}
  // A new session: no values, no message.
  virtual void DebugCleared() {}
  virtual void DebugState(const CpuState& s) {}
  // What the views show at a stop (memory, watches, locals, the call chain, the code):
  // once a stop, and again when a watch, a row or the external RAM's window changed.
  virtual void DebugViews(const DebugModel& m) {}
  virtual void DebugMessage(const std::string& text, bool fault) {}
  virtual void DebugModeChanged(DebugMode m) {}
};
