// The keys that work anywhere in the main window besides the menu's shortcuts: one table
// and one handler for them. The manual page lists these and the menu's shortcuts.
#pragma once
#include <cstddef>

struct WindowKey {
  int key;   // FL_F + 3, FL_Pause, ...
  int mods;  // exactly these of FL_SHIFT, FL_CTRL, FL_ALT, FL_META
  void (*run)();
};
extern const WindowKey kWindowKeys[];
extern const size_t kWindowKeyCount;

// Lets the window take the keys of the table as shortcuts no widget took. Once.
void InstallWindowKeys();
