// The running tool and the places its messages point at, as the tool commands keep them.
// The commands run every tool through one ToolRunner inside the event loop; the
// application shell shows what happens through a ToolView (its message pane).
#pragma once
#include <string>

#include "services/toolrunner.h"
#include "core/toolmsg.h"

class MyEdi;

// Where the tool commands show a run. Set once by the application shell.
class ToolView {
 public:
  virtual ~ToolView() = default;
  virtual void Begin(const std::string& title, const std::string& folder) = 0;
  virtual void Step(const RunStep& step) = 0;
  virtual void Line(RunStream stream, const std::string& text) = 0;
  virtual void StepEnd(const RunResult& r) = 0;
  virtual void Finish(const RunResult& r) = 0;
  // A tool started (`what` names it: the view shows itself, greys the tool commands and
  // says in the status bar that it runs) or the run ended (`what` empty).
  virtual void Running(const std::string& what) = 0;
  // The places of the last run, in the order of the output.
  virtual size_t PlaceCount() const = 0;
  virtual const MsgPlace& Place(size_t i) const = 0;
};
void SetToolView(ToolView* view);

// A tool runs (from its start until the modal message after it, if any, is closed).
bool ToolRunning();
// The name of the running tool ("Make", ...); empty when none runs.
const std::string& RunningTool();
// Stops the running tool (SIGTERM to its process group, SIGKILL after the grace period).
void StopTool();
// Seconds between SIGTERM and SIGKILL.
void SetToolGrace(double seconds);

// Opens the file of place `index` of the last run (or shows its tab) and puts the cursor
// on its line, scrolled into view. False when the file cannot be opened.
bool GoToPlace(size_t index);
// Gives `e` the places of the last run that lie in its file and it does not hold yet,
// on the lines they name in its text as it is now.
void MarkPlaces(MyEdi* e);
