// The debugger in the main window: the debug pane at the right of the work area, shown
// while a session runs.
#pragma once

class DebugPane;

// Makes the pane (outside any group: the work area takes it in while it shows) and
// connects the debugger to it. Once, at start-up.
DebugPane* CreateDebugPane();
// Shows the debug pane at the right of the work area, whose tabs and message pane give
// it room; or hides it and gives them the room back.
void ShowDebugPane(bool show);
// The pane; null before start-up made it.
DebugPane* TheDebugPane();
