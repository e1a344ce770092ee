#include "app/keys.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>

#include "app/mainwindow.h"
#include "app/msgpane.h"
#include "app/window_commands.h"
#include "commands/assist_commands.h"
#include "commands/bookmark_commands.h"
#include "commands/debug_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/jump_commands.h"
#include "commands/search_commands.h"
#include "commands/tool_commands.h"
#include "commands/work_commands.h"
#include "workspace/workspace.h"

const KeyBinding kKeys[] = {
    {'n', FL_CTRL, KEY_ANYWHERE, cb_Neu},
    {'o', FL_CTRL, KEY_ANYWHERE, cb_Oeffnen},
    {'w', FL_CTRL, KEY_ANYWHERE, cb_Schl},
    {'s', FL_CTRL, KEY_ANYWHERE, cb_Speichern},
    {'s', FL_CTRL | FL_SHIFT, KEY_ANYWHERE, cb_Speichern1},
    {'x', FL_CTRL, KEY_ANYWHERE, cb_Auss},
    {'c', FL_CTRL, KEY_ANYWHERE, cb_Kopieren},
    {'v', FL_CTRL, KEY_ANYWHERE, cb_Einf},
    {'f', FL_CTRL, KEY_ANYWHERE, cb_such},
    {FL_F + 3, 0, KEY_ANYWHERE, such2_cb},  // the next occurrence of the last search text
    {FL_F + 3, FL_SHIFT, KEY_ANYWHERE, cb_suchZurueck},  // the one before
    {'f', FL_CTRL | FL_SHIFT, KEY_ANYWHERE, cb_InDateienSuchen},
    {'h', FL_CTRL, KEY_ANYWHERE, cb_Ersetzen},
    {'z', FL_CTRL, KEY_ANYWHERE, cb_Rueckg},
    {'y', FL_CTRL, KEY_ANYWHERE, cb_Wiederherstellen},
    {'g', FL_CTRL, KEY_ANYWHERE, cb_ZuZeile},
    {'r', FL_CTRL | FL_SHIFT, KEY_ANYWHERE, cb_Zur},
    {'v', FL_CTRL | FL_SHIFT, KEY_ANYWHERE, cb_Vorw},
    {'t', FL_CTRL, KEY_ANYWHERE, cb_LZToggle},
    {FL_F + 7, 0, KEY_ANYWHERE, cb_Uebersetzen},
    {FL_F + 7, FL_SHIFT, KEY_ANYWHERE, cb_Make},
    {FL_F + 7, FL_CTRL, KEY_ANYWHERE, cb_Clean},
    {FL_F + 8, 0, KEY_ANYWHERE, cb_NextPlace},
    {FL_F + 8, FL_SHIFT, KEY_ANYWHERE, cb_PrevPlace},
    {FL_Pause, FL_CTRL, KEY_ANYWHERE, cb_StopTool},
    {FL_F + 5, 0, KEY_ANYWHERE, cb_Debug},
    {FL_F + 11, 0, KEY_ANYWHERE, cb_DebugStep},
    {FL_F + 10, 0, KEY_ANYWHERE, cb_DebugStepOver},
    {FL_F + 11, FL_SHIFT, KEY_ANYWHERE, cb_DebugStepOut},
    {FL_F + 10, FL_CTRL, KEY_ANYWHERE, cb_DebugRunToCursor},
    {FL_F + 9, FL_CTRL, KEY_ANYWHERE, cb_DebugWatch},
    {FL_F + 9, 0, KEY_ANYWHERE, cb_DebugBreakpoint},
    {FL_F + 5, FL_SHIFT, KEY_ANYWHERE, cb_DebugQuit},
    {FL_F + 1, 0, KEY_ANYWHERE, cb_WortHilfe},
    {' ', FL_CTRL, KEY_ANYWHERE, cb_Vervollstaendigen},
    // Escape stops long work wherever the keyboard is; otherwise, while a tool runs,
    // Escape in the pane presses its "Abbrechen" (cb_StopTool).
    {FL_Escape, 0, KEY_WHILE_WORK, cb_CancelWork},
    {FL_Escape, 0, KEY_IN_MESSAGES, cb_HideMessages},
};
const size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

namespace {

// The item of the menu table `menu` that runs `verb`; null when none does.
Fl_Menu_Item* ItemOf(Fl_Menu_Item* menu, Fl_Callback* verb) {
  const int n = menu ? menu->size() : 0;
  for (int i = 0; i < n; ++i)
    if (menu[i].label() && menu[i].callback() == verb) return &menu[i];
  return nullptr;
}

// A shortcut no widget took, while the main window is the one in use (no dialog).
int WindowKeys(int event) {
  MainWindow* window = MainWindow::Current();
  if (event != FL_SHORTCUT || Fl::modal() || !window) return 0;
  MainWindow& win = *window;
  if (Fl::first_window() != &win) return 0;
  const int key = Fl::event_key();
  const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  const Fl_Widget* focus = Fl::focus();
  const bool in_messages = focus && win.messages() && win.messages()->contains(focus);
  for (size_t i = 0; i < kKeyCount; ++i) {
    const KeyBinding& k = kKeys[i];
    if (k.key != key || k.mods != mods) continue;
    if (k.where == KEY_IN_MESSAGES && !in_messages) continue;
    if (k.where == KEY_WHILE_WORK && !(win.workspace() && win.workspace()->work().Running())) continue;
    // The menu bar had the key first; an item of its own that did not take it is greyed.
    if (k.where == KEY_ANYWHERE && win.menu()->find_index(k.verb) >= 0) return 0;
    k.verb(nullptr, nullptr);
    return 1;
  }
  return 0;
}

}  // namespace

void SetMenuShortcuts(Fl_Menu_Item* menu) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    const KeyBinding& k = kKeys[i];
    if (k.where != KEY_ANYWHERE) continue;
    if (Fl_Menu_Item* item = ItemOf(menu, k.verb)) item->shortcut(k.mods | k.key);
  }
}

void InstallWindowKeys() {
  static bool installed = false;
  if (installed) return;
  Fl::add_handler(WindowKeys);
  installed = true;
}
