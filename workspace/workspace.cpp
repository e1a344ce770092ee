/*
 * Builds the parts of the program's state, hands them references to each other and makes the
 * newest workspace the current one. Workspaces nest: each remembers the one before it and puts it
 * back when destroyed. Setters here change the session first and then have the documents follow.
 */
#include "workspace/workspace.h"

#include "editor/dialogs.h"
#include "workspace/observer.h"

namespace {

Workspace* current = nullptr;

// After every dialog the keyboard goes back to the active editor.
void FocusAfterDialog() {
  // The hook is a plain function that carries no object, so it finds the workspace through
  // `current`, which is null once the outermost one is gone.
  if (current) current->docs().FocusEditor();
}

}  // namespace

// outer_ takes the old `current` before the body replaces it. The debugger's callbacks read target
// and project when called, so later changes count.
Workspace::Workspace(WorkspaceObserver& view)
    : view_(view),
      outer_(current),
      session_(view),
      target_(session_, view),
      recent_(session_, view),
      docs_(session_, target_, view),
      io_(docs_, recent_, work_),
      project_(session_, docs_, io_, target_, view),
      memory_(session_),
      job_(docs_, io_, view),
      debugger_(docs_, io_, session_, target_, view),
      find_(docs_, project_, job_, work_) {
  current = this;
  // The simulator takes the target's CPU type.
  debugger_.cpu_type = [this] { return SizesOf(target_.Current()).s51_type; };
  // An open project's image is the one debugged.
  debugger_.project_image = [this] { return project_.IsOpen() ? project_.ImageBase() + ".ihx" : std::string(); };
  dlg_set_closed_hook(FocusAfterDialog);
  work_.on_progress = [&view](const std::string& what, double fraction) { view.WorkProgress(what, fraction); };
}

Workspace::~Workspace() {
  if (current == this) current = outer_;
}

Workspace* Workspace::Current() { return current; }

void Workspace::Note(const std::string& text) { view_.StatusNote(text); }
void Workspace::SetEditorSwitch(Session::EditorSwitch s, bool on) {
  session_.SetEditor(s, on);
  docs_.EditorSwitchesChanged();
}

void Workspace::SetLineNumbers(bool on) {
  session_.SetLineNumbers(on);
  docs_.ShowLineNumbers(on);
  session_.KeepLineNumbers();
}
