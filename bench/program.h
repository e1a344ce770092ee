// The program the in-process benchmarks drive: made once, never shown unless a benchmark
// shows it, and the parts of it they use.
#pragma once
#include "app/app.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "editor/MyEdi.h"
#include "workspace/workspace.h"

inline App& TheApp() {
  if (!App::Current()) new App;  // lives until the process ends
  return *App::Current();
}
inline MainWindow* Win() { return &TheApp().window(); }
inline Workspace& Ws() { return TheApp().workspace(); }
inline MyEdi* Active() { return Ws().Active(); }
inline Fl_Text_Buffer* ActiveText() { return Active() ? Active()->buffer() : nullptr; }
inline Fl_Text_Buffer* ActiveStyles() { return Active() ? Active()->GetStilbuf() : nullptr; }
inline DocTabs* Tabs() { return Win()->tabs(); }
