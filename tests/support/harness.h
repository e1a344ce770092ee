// What every test binary shares so that all its cases can run in one process: the
// program is made anew after each case, so that the next one starts from the state of a
// freshly started program.
#pragma once

// Ends the program (its workspace and window) and makes a fresh one, shown, in the
// working directory as it is.
void NewApp();

// Hides every window but the main window, returns to the working directory the process
// started in, resets the tokenizer's comment state and makes the program anew
// (NewApp()). Harmless before StartApp(): without a program it makes none.
void ResetApp();
// The same, but the program goes without a new one: after each case, so that the next
// one starts with none (its StartApp() makes it).
void EndApp();
