// The debugger's commands: "De&bug" (F5) starts a session on the active document or
// continues the one that stands still; the others drive it (the debug pane's buttons and
// F11, F9, Shift+F5) and do nothing without a session that can take them.
#pragma once
class Fl_Widget;

void cb_Debug(Fl_Widget*, void*);
void cb_DebugStep(Fl_Widget*, void*);
void cb_DebugContinue(Fl_Widget*, void*);
void cb_DebugHalt(Fl_Widget*, void*);
void cb_DebugReset(Fl_Widget*, void*);
void cb_DebugQuit(Fl_Widget*, void*);
// Sets or removes a breakpoint on the cursor's line of the active document.
void cb_DebugBreakpoint(Fl_Widget*, void*);
