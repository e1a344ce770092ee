// The target chip that the builds, the size report, the simulator, the debugger's time
// and the editor's help and cycle sums go by: the open project's target while a project
// is open, else the default kept in the settings. The one owner of "the current target".
#pragma once
#include <functional>

#include "core/targets.h"

class Session;
class WorkspaceObserver;

class TargetState {
 public:
  TargetState(Session& session, WorkspaceObserver& view) : session_(session), view_(view) {}

  // The target in force now.
  const TargetSettings& Current() const { return project_ ? project_target_ : default_; }
  // Whether it is an open project's.
  bool FromProject() const { return project_; }
  // The default, used while no project is open.
  const TargetSettings& Default() const { return default_; }

  // Changes the target in force: the project's (handed to on_project_change, which
  // writes the project), or the default (kept in the settings when they are kept).
  // Settings that TargetProblem refuses are not taken (false).
  bool Set(const TargetSettings& t);
  // A project's target takes over while it is open; null gives the default back.
  void UseProject(const TargetSettings* t);
  // Reads the kept default (start-up).
  void Load();

  // Told when the project's target changed through Set.
  std::function<void(const TargetSettings&)> on_project_change;

 private:
  Session& session_;
  WorkspaceObserver& view_;
  TargetSettings default_;
  TargetSettings project_target_;
  bool project_ = false;
};
