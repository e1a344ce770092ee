// "&Letzte Dateien..." and what the main window keeps between runs.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/documents.h"
#include "services/settings.h"
#include "core/menulabel.h"
#include "core/recentfiles.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"

namespace {

const char* const kRecentPath = "&Datei/&Letzte Dateien...";

// While this is false, Store and SaveSession write nothing and the recent list lives in memory
// alone.
bool keep_recent = false;
// Holds NoteSettingsWrite to one alert until KeepSettings clears it.
bool failure_told = false;
// Both hooks stay null until SessionLayoutHooks is called, so they are tested before use.
void (*restore_layout)() = nullptr;
void (*keep_layout)() = nullptr;
std::vector<std::string> recent;
// The submenu the item points at: one item per entry and the end mark. The labels
// live beside it until the next rebuild.
std::vector<std::string> labels;
Fl_Menu_Item items[RECENT_MAX + 1];

void Store() {
  if (!keep_recent) return;
  // After a failed write the list in memory stands, so the menu still shows this run's entries.
  const bool ok = SaveRecentFiles(recent);
  // What another program added meanwhile comes into the menu as well.
  if (ok) recent = LoadRecentFiles();
  NoteSettingsWrite(ok);
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

void KeepSettings(bool keep) {
  keep_recent = keep;
  failure_told = false;
}

void NoteSettingsWrite(bool ok) {
  if (ok || failure_told) return;
  failure_told = true;
  dlg_alert("Die Einstellungen konnten nicht in --%s-- gespeichert werden.", SettingsFilePath().c_str());
}

bool SettingsKept() { return keep_recent; }

// KeepSettings has to come first: the flag it sets decides here between the stored list and an
// empty one.
void LoadRecentMenu() {
  recent = keep_recent ? LoadRecentFiles() : std::vector<std::string>();
  RebuildRecentMenu();
}

void NoteRecentFile(const std::string& path) {
  recent = RecentAdd(recent, path);
  Store();
  RebuildRecentMenu();
}

void RebuildRecentMenu() {
  if (!mmenu) return;
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(mmenu->find_item(kRecentPath));
  if (!item) return;
  labels.clear();
  // All labels are stored before the loop below takes c_str(): a later push_back could move the
  // strings and leave items pointing at freed text.
  for (const std::string& p : recent) labels.push_back(MenuItemLiteral(p));
  // Clearing the whole array leaves an item with a null label after the last entry, which FLTK
  // reads as the end of the menu.
  for (Fl_Menu_Item& it : items) it = Fl_Menu_Item{};
  for (size_t i = 0; i < labels.size() && i < RECENT_MAX; ++i) {
    items[i].label(labels[i].c_str());
    // The index travels in the user-data pointer itself, so entry 2 reaches cb_LetzteDatei as the
    // value 2.
    items[i].callback(cb_LetzteDatei, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    items[i].labelsize(14);
  }
  if (recent.empty()) {
    item->flags = FL_MENU_INACTIVE;
    item->user_data(nullptr);
  } else {
    item->flags = FL_SUBMENU_POINTER;
    item->user_data(items);
  }
}

void cb_LetzteDatei(Fl_Widget*, void* v) {
  const size_t i = static_cast<size_t>(reinterpret_cast<intptr_t>(v));
  if (i >= recent.size()) return;
  // A copy, because NoteRecentFile and the removal below replace the vector that holds the entry.
  const std::string path = recent[i];
  // A tab that shows the file is enough, whether or not the file is still there.
  for (int t = 0; t < tbs->children(); ++t) {
    MyEdi* e = static_cast<MyEdi*>(tbs->child(t));
    if (!e->bUnnamed && path == e->FPath) {
      Activate(e);
      NoteRecentFile(path);
      return;
    }
  }
  if (!IsFile(path)) {
    dlg_message("Datei --%s-- gibt es nicht mehr und wird aus der Liste genommen.", path.c_str());
    recent = RecentRemove(recent, path);
    Store();
    RebuildRecentMenu();
    return;
  }
  OpenDocument(path);
}

void SessionLayoutHooks(void (*restore)(), void (*keep)()) {
  restore_layout = restore;
  keep_layout = keep;
}

void LoadSession() {
  if (restore_layout) restore_layout();
  SetLineNumbersMark(LoadLineNumbers());
  SetSaveBeforeBuildMark(LoadSaveBeforeBuild());
  dlg_set_chooser_folder(LoadChooserFolder());
}

void SaveSession() {
  if (!keep_recent) return;
  if (keep_layout) keep_layout();
  bool ok = SaveLineNumbers(LineNumbersOn());
  // With the call in front of "&& ok" each value is written even after an earlier one failed.
  ok = SaveSaveBeforeBuild(SaveBeforeBuildOn()) && ok;
  // An empty folder is not written, so one stored earlier stays.
  if (!dlg_chooser_folder().empty()) ok = SaveChooserFolder(dlg_chooser_folder()) && ok;
  NoteSettingsWrite(ok);
}
