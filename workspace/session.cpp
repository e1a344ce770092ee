/*
 * Holds the session's switches in memory, tells the observer when one is set, and writes to the
 * store only while keep_ is on. Most switches are set and written by separate calls, so a change
 * can apply without being stored; SetEditor does both at once. Write results meet in NoteWrite.
 */
#include "workspace/session.h"

#include <cstddef>

#include "editor/dialogs.h"
#include "workspace/observer.h"

void Session::Keep(bool keep) {
  keep_ = keep;
  // Lets the next failed write be told again.
  failure_told_ = false;
}

void Session::NoteWrite(bool ok) {
  if (ok || failure_told_) return;
  failure_told_ = true;
  dlg_alert("Die Einstellungen konnten nicht in --%s-- gespeichert werden.", store_.FilePath().c_str());
}

void Session::SetLineNumbers(bool on) {
  line_numbers_ = on;
  view_.SettingsChanged();
}

void Session::SetSaveBeforeBuild(bool on) {
  save_before_build_ = on;
  view_.SettingsChanged();
}

void Session::SetWrapSearch(bool on) {
  wrap_search_ = on;
  view_.SettingsChanged();
}

void Session::KeepWrapSearch() {
  if (keep_) NoteWrite(store_.SaveSwitch("search", "wrap", wrap_search_));
}

void Session::SetStopAtMain(bool on) {
  stop_at_main_ = on;
  view_.SettingsChanged();
}

void Session::KeepStopAtMain() {
  if (keep_) NoteWrite(store_.SaveSwitch("debug", "stopatmain", stop_at_main_));
}

namespace {

// Where the editor's switches are kept, by EditorSwitch.
const char* const kEditorGroup = "editor";
// Indexed by EditorSwitch, so the order must match the enum and a new switch needs its key here.
const char* const kEditorKeys[] = {"autoindent", "costcolumn", "asmupper"};

}  // namespace

void Session::SetEditor(EditorSwitch s, bool on) {
  editor_[s] = on;
  view_.SettingsChanged();
  if (keep_) NoteWrite(store_.SaveSwitch(kEditorGroup, kEditorKeys[s], on));
}

void Session::KeepLineNumbers() {
  if (keep_) NoteWrite(store_.SaveLineNumbers(line_numbers_));
}

void Session::KeepSaveBeforeBuild() {
  if (keep_) NoteWrite(store_.SaveSaveBeforeBuild(save_before_build_));
}

void Session::Load() {
  view_.RestoreLayout();
  line_numbers_ = store_.LoadLineNumbers();
  save_before_build_ = store_.LoadSaveBeforeBuild();
  wrap_search_ = store_.LoadSwitch("search", "wrap", false);
  stop_at_main_ = store_.LoadSwitch("debug", "stopatmain", true);
  // The present value is the fallback, so the header's initial values need no copy here.
  for (size_t i = 0; i < kEditorSwitches; ++i)
    editor_[i] = store_.LoadSwitch(kEditorGroup, kEditorKeys[i], editor_[i]);
  view_.SettingsChanged();
  dlg_set_chooser_folder(store_.LoadChooserFolder());
}

void Session::Save() {
  if (!keep_) return;
  view_.KeepLayout();
  bool ok = store_.SaveLineNumbers(line_numbers_);
  // The save stands left of && so that it runs even after an earlier one failed; one combined
  // result is then told.
  ok = store_.SaveSaveBeforeBuild(save_before_build_) && ok;
  ok = store_.SaveSwitch("search", "wrap", wrap_search_) && ok;
  ok = store_.SaveSwitch("debug", "stopatmain", stop_at_main_) && ok;
  for (size_t i = 0; i < kEditorSwitches; ++i)
    ok = store_.SaveSwitch(kEditorGroup, kEditorKeys[i], editor_[i]) && ok;
  // With no chooser folder set, the stored one is left untouched.
  if (!dlg_chooser_folder().empty()) ok = store_.SaveChooserFolder(dlg_chooser_folder()) && ok;
  NoteWrite(ok);
}
