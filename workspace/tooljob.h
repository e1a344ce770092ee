// The running tool: one command's steps at a time run by the ToolRunner inside the event
// loop, their output kept by the run's log and shown through the observer, and the
// places the output points at, marked in the documents they lie in (a red or orange bar
// in the line-number margin, MARKS_MARGIN) where they follow the user's edits.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "services/toolrunner.h"
#include "workspace/runlog.h"

class DocumentIO;
class Documents;
class MyEdi;
class WorkspaceObserver;

// What closes a run after its last step (the size of the image a build made): lines
// shown after the outcome, and why the run fails although its steps succeeded ("" when
// it does not).
struct RunReport {
  std::vector<RunLog::Line> lines;
  std::string failure;
};

// What a tool command hands to the job.
struct ToolOrder {
  std::string name;                // "Make", ...: named in the status bar and the pane
  std::string title;               // the pane's head line; `name` when empty
  std::vector<std::string> notes;  // shown before the first step (what is built and why)
  std::vector<RunStep> steps;
  std::vector<bool> show_out;      // per step: whether its standard output is shown (yes)
  // After step i has ended; false starts no further step.
  std::function<bool(size_t, const RunResult&)> after;
  // Once every step has ended, before the outcome is shown.
  std::function<RunReport(const RunResult&)> report;
  // After the pane shows the outcome; the tool commands are free again after it.
  std::function<void(const RunResult&)> done;
};

class ToolJob {
 public:
  ToolJob(Documents& docs, DocumentIO& io, WorkspaceObserver& view);
  ToolJob(const ToolJob&) = delete;
  ToolJob& operator=(const ToolJob&) = delete;

  // A tool runs (from its start until the modal message after it, if any, is closed).
  bool Running() const { return !running_.empty(); }
  // The name of the running tool ("Make", ...); empty when none runs.
  const std::string& Name() const { return running_; }
  // While a tool runs: says that it does and returns true, so that nothing else starts.
  bool RefuseWhileRunning();
  // Starts the steps of `order` in `folder` (relative places are taken against it); a new
  // run replaces the places of the one before. Refused (false) while a tool runs. After a
  // run that failed, its first real error is selected in the pane, and F8 goes there.
  bool Launch(ToolOrder order, const std::string& folder);
  // Stops the running tool (SIGTERM to its process group, SIGKILL after the grace period).
  void Stop();
  // Seconds between SIGTERM and SIGKILL.
  void SetGrace(double seconds) { runner_.SetGrace(seconds); }

  // The last run's output and places.
  const RunLog& Log() const { return log_; }
  // Opens the file of place `index` (or shows its tab) and puts the cursor on its line,
  // scrolled into view. False when the file cannot be opened.
  bool GoToPlace(size_t index);
  // Gives `e` the places of the last run that lie in its file and it does not hold yet,
  // on the lines they name in its text as it is now.
  void MarkPlaces(MyEdi* e);
  // F8 and Shift+F8: the next or previous place after the line selected in the pane.
  void NextPlace();
  void PrevPlace();
  // The user selected line `line` of the output; `chosen` (a click, Enter) goes to the
  // place it shows.
  void SelectLine(size_t line, bool chosen);

 private:
  void Show(const std::vector<RunLog::Line>& lines);
  void GoToChosen(int place);
  void Ended(const RunResult& r);

  Documents& docs_;
  DocumentIO& io_;
  WorkspaceObserver& view_;
  ToolRunner runner_;
  RunLog log_;
  ToolOrder order_;
  size_t step_ = 0;  // the step going on
  std::string running_;
};
