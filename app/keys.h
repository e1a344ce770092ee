// Every key the program takes besides the editor's own and the widgets' own (the cursor
// keys of a list, Enter in a dialog): one table. Each row runs a verb, the same handler
// that the key's menu item, tool-bar button or pane button calls. The menu takes the
// shortcuts of its items from here; the window takes the rest, as shortcuts no widget
// took. The manual page lists the keys that work anywhere.
#pragma once
#include <FL/Fl_Widget.H>

#include <cstddef>

class Fl_Menu_Item;

enum KeyPlace {
  KEY_ANYWHERE,     // anywhere in the main window
  KEY_IN_MESSAGES,  // while the keyboard is in the message pane
  KEY_WHILE_WORK,   // anywhere while long work runs (see services/longwork.h)
};

struct KeyBinding {
  int key;   // 'n', FL_F + 3, FL_Pause, ...
  int mods;  // exactly these of FL_SHIFT, FL_CTRL, FL_ALT, FL_META
  KeyPlace where;
  Fl_Callback* verb;
};
extern const KeyBinding kKeys[];
extern const size_t kKeyCount;

// Gives the items of the menu table `menu` whose handler has a row anywhere in the
// window that row's key as their shortcut.
void SetMenuShortcuts(Fl_Menu_Item* menu);
// Lets the window take the keys of the table that no menu item takes. Once.
void InstallWindowKeys();
