#include "app/keys.h"

#include <FL/Fl.H>

#include "app/app.h"
#include "app/msgpane.h"
#include "commands/commands.h"
#include "commands/debugger.h"
#include "commands/tool_commands.h"

namespace {

void FindNext() { such2_cb(nullptr, nullptr); }
void NextPlace() { msgpane->NextPlace(); }
void PrevPlace() { msgpane->PrevPlace(); }

}  // namespace

// The debugger's step and end act only on a session; DebugStep and DebugQuit do nothing
// without one.
const WindowKey kWindowKeys[] = {
    {FL_F + 3, 0, FindNext},                // the next occurrence of the last search text
    {FL_F + 8, 0, NextPlace},               // the next message place
    {FL_F + 8, FL_SHIFT, PrevPlace},        // the previous one
    {FL_Pause, FL_CTRL, StopTool},          // stops the running tool
    {FL_F + 9, 0, DebugToggleBreakpoint},   // breakpoint on the cursor's line
    {FL_F + 11, 0, DebugStep},              // one step of the debugger
    {FL_F + 5, FL_SHIFT, DebugQuit},        // ends the debugger
};
const size_t kWindowKeyCount = sizeof kWindowKeys / sizeof kWindowKeys[0];

namespace {

// A shortcut no widget took, while the main window is the one in use (no dialog).
int WindowKeys(int event) {
  if (event != FL_SHORTCUT || Fl::modal() || !win_app || Fl::first_window() != win_app) return 0;
  const int key = Fl::event_key();
  const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  for (const WindowKey& k : kWindowKeys) {
    if (k.key != key || k.mods != mods) continue;
    k.run();
    return 1;
  }
  return 0;
}

}  // namespace

void InstallWindowKeys() {
  static bool installed = false;
  if (installed) return;
  Fl::add_handler(WindowKeys);
  installed = true;
}
