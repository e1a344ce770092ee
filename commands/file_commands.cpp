#include "commands/file_commands.h"

#include <FL/Fl.H>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/dialogs.h"
#include "workspace/workspace.h"

void cb_Neu(Fl_Widget*, void*) {
  if (Workspace* ws = Workspace::Current()) ws->io().New();
}

void cb_Oeffnen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  std::string path;
  if (!ws->io().ChoosePath("Datei oeffnen", DLG_OPEN_FILE, path)) return;
  ws->io().Open(path);
}

void cb_Schl(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  MyEdi* e = ws->Active();
  if (e && !ws->io().PromptSave(e)) return;
  // Without an active document Close() is not reached and the same message appears.
  if (!e || !ws->docs().Close(e)) dlg_message("Letzter Tab darf nicht gelöscht werden.");
}

void cb_Speichern(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (MyEdi* e = ws ? ws->Active() : nullptr) ws->io().Save(e);
}

void cb_Speichern1(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (MyEdi* e = ws ? ws->Active() : nullptr) ws->io().SaveAs(e);
}

void cb_LetzteDatei(Fl_Widget*, void* v) {
  // The index travels in the pointer value itself, which is never dereferenced.
  if (Workspace* ws = Workspace::Current())
    ws->io().OpenRecent(static_cast<size_t>(reinterpret_cast<intptr_t>(v)));
}

void cb_Beenden(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  ToolJob& job = ws->job();
  if (job.Running()) {
    const int stop = dlg_choice("%s läuft noch. Abbrechen und Quarzwerk beenden?",
                                "Weiterlaufen lassen", "Abbrechen und beenden", nullptr,
                                job.Name().c_str());
    if (stop != 1) return;
    job.Stop();
    // The run ends within the grace period; its end is collected before the program goes.
    while (job.Running() && Fl::first_window()) Fl::wait(0.05);
  }
  for (MyEdi* e : ws->docs().All())
    if (!ws->io().PromptSave(e)) return;  // a text that could not be saved keeps the program open
  // The open project keeps its documents for the next time it is opened.
  ws->project().Store();
  ws->session().Save();
  Fl::hide_all_windows();
  exit(0);
}
