// What every test binary shares so that all its cases can run in one process: the
// program's state is put back to that of a freshly started program after each case.
#pragma once

// Records what ResetApp() restores that start-up sets: the main window's size.
void RememberStartState();

// Closes every document without asking, hides every window but the main window and
// resets the globals the program keeps (active document, start directory, title,
// search and replacement text, comment state of the tokenizer, status fields, the
// window's size and its panes). Also returns to the working directory the process started in.
// Harmless before StartApp().
void ResetApp();
