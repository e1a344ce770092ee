/*
 * Keeps the default and the project's target apart, so the default returns unchanged when a
 * project closes, and tells the view after each accepted change.
 */
#include "workspace/target.h"

#include "workspace/observer.h"
#include "workspace/session.h"

bool TargetState::Set(const TargetSettings& t) {
  if (!TargetProblem(t).empty()) return false;
  if (project_) {
    project_target_ = t;
    if (on_project_change) on_project_change(t);
  } else {
    default_ = t;
    if (session_.Kept()) session_.NoteWrite(session_.store().SaveTarget(t));
  }
  view_.TargetChanged();
  return true;
}

void TargetState::UseProject(const TargetSettings* t) {
  project_ = t != nullptr;
  // Copied, so the caller's object need not outlive the call.
  if (t) project_target_ = *t;
  view_.TargetChanged();
}

void TargetState::Load() {
  default_ = session_.store().LoadTarget();
  view_.TargetChanged();
}
