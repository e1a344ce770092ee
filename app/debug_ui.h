// The debugger in the main window: the debug pane beside the tabs and the debugger's
// keys (F5 start or continue, F11 step, Shift+F5 end, F9 breakpoint).
#pragma once

class DebugPane;

// Connects the debugger to the window and installs its keys. Once, at start-up.
void InstallDebugUi();
// Shows the debug pane, created on first use, at the right of the tabs, which it
// narrows; or hides it and gives the tabs their width back.
void ShowDebugPane(bool show);
// The pane; null before its first use.
DebugPane* TheDebugPane();
