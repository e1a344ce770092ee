// The debugger's commands: "De&bug" (F5) starts a session on the active document or
// continues the one that stands still; the others drive it (the debug pane's buttons,
// the editor's context menu and F11, F10, Shift+F11, Ctrl+F10, F9, Ctrl+F9, Shift+F5) and
// do nothing without a session that can take them.
#pragma once
class Fl_Widget;

void cb_Debug(Fl_Widget*, void*);
void cb_DebugStep(Fl_Widget*, void*);
// "Prozedurschritt": a call runs through; in C the next line of this function.
void cb_DebugStepOver(Fl_Widget*, void*);
// "Rücksprung": runs to the return of the current function.
void cb_DebugStepOut(Fl_Widget*, void*);
// "Bis Cursor": runs to the line of the active document's cursor.
void cb_DebugRunToCursor(Fl_Widget*, void*);
// "Beobachten": the selection or the word at the cursor becomes a watch.
void cb_DebugWatch(Fl_Widget*, void*);
void cb_DebugContinue(Fl_Widget*, void*);
void cb_DebugHalt(Fl_Widget*, void*);
void cb_DebugReset(Fl_Widget*, void*);
void cb_DebugQuit(Fl_Widget*, void*);
// Sets or removes a breakpoint on the cursor's line of the active document.
void cb_DebugBreakpoint(Fl_Widget*, void*);
