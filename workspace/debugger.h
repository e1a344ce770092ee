// The debugger: one simulator session on the built image of a document, its breakpoints
// (a red dot and frame, MARKS_DOT) and the program counter's line (a blue frame,
// MARKS_FRAME) in that document's editor. The debug pane shows it through the observer.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/simsession.h"

class Documents;
class MyEdi;
class WorkspaceObserver;

// Why `e` cannot be debugged yet, in German ("Erst übersetzen: ..."), or empty when it
// can; then `image` holds the path of its base.ihx. Needs an assembler or C document,
// saved, whose base.ihx exists and is newer than the source file.
std::string DebugImageProblem(const MyEdi* e, std::string* image);

class DebugSession {
 public:
  DebugSession(Documents& docs, WorkspaceObserver& view) : docs_(docs), view_(view) {}
  ~DebugSession();
  DebugSession(const DebugSession&) = delete;
  DebugSession& operator=(const DebugSession&) = delete;

  // "Debug" (F5): starts a session on the active document, or continues the one that
  // stands still.
  void StartOrContinue();
  // The session's commands; each does nothing without a session that can take it.
  void Step();
  void Continue();
  void Halt();
  void Reset();
  void Quit();
  // Sets or removes a breakpoint on the line of the active document's cursor; in a
  // running session of that document also in the simulator.
  void ToggleBreakpoint();

  // A session is under way (started and not yet ended).
  bool Active() const { return session_ != nullptr; }
  // The editor the session belongs to; null without a session.
  MyEdi* Document() const;
  // Line numbers (from 1) of the breakpoints and of the program counter (0: none) in `e`.
  std::vector<int> BreakLines(const MyEdi* e) const;
  int PcLine(const MyEdi* e) const;

  // The simulator's CPU type for a new session ("52", "C52"); the session's own while unset.
  std::function<std::string()> cpu_type;

 private:
  void Start(MyEdi* e);
  void Retire();
  void OnStop(const SimSession::Stop& st);
  void OnEnd(SimSession* self);
  void SetPc(int line);
  void ClearPc();
  void Message(const std::string& text, bool fault = false);
  static void DeleteEnded(void* self);

  Documents& docs_;
  WorkspaceObserver& view_;
  std::unique_ptr<SimSession> session_;
  // Sessions asked to end; deleted once s51 has gone, outside their own callbacks.
  std::vector<std::unique_ptr<SimSession>> ending_;
  MyEdi* doc_ = nullptr;
  bool quit_asked_ = false;
};
