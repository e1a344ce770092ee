// The debugger: one simulator session on the built image of a document, its breakpoints
// and the program counter's line in that document's editor. What the window shows of it
// (the debug pane) is reached through `debug_view`, which the application shell fills.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/s51reply.h"

class MyEdi;

struct DebugView {
  enum Mode { kIdle, kStopped, kRunning };
  std::function<void(bool)> show;  // shows the pane (true) or hides it
  std::function<void()> clear;     // empties the values for a new session
  std::function<void(const CpuState&)> state;
  std::function<void(const std::string& text, bool fault)> message;
  std::function<void(Mode)> mode;
};
extern DebugView debug_view;

// Why `e` cannot be debugged yet, in German ("Erst übersetzen: ..."), or empty when it
// can; then `image` holds the path of its base.ihx. Needs an assembler or C document,
// saved, whose base.ihx exists and is newer than the source file.
std::string DebugImageProblem(const MyEdi* e, std::string* image);

// cb_Debug (commands.h) starts a session on the active document, or continues the
// one that stands still.
// The session's commands; each does nothing without a session that can take it.
void DebugStep();
void DebugContinue();
void DebugHalt();
void DebugReset();
void DebugQuit();
// Sets or removes a breakpoint on the line of the active document's cursor; in a
// running session of that document also in the simulator.
void DebugToggleBreakpoint();

// A session is under way (started and not yet ended).
bool DebugActive();
// The editor the session belongs to; null without a session.
MyEdi* DebugDocument();
// Line numbers (from 1) of the breakpoints and of the program counter (0: none) in `e`.
std::vector<int> DebugBreakLines(const MyEdi* e);
int DebugPcLine(const MyEdi* e);
