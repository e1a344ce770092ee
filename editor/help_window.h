// The help window that F1 opens (through the dialog seam, dlg_help): the help text of a
// word in a font of fixed width, so that its tables line up, with "Schließen". Modal:
// Escape, Enter or the button close it and the keyboard goes back to the editor.
#pragma once
#include <string>

// Shows `text` under the title `title` and waits until the window is closed.
void RunHelpWindow(const std::string& title, const std::string& text);
