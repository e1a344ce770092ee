// The session settings: whether the settings are kept at all, the line-number and
// save-before-build switches, and loading and keeping them with the window's place and
// panes and the chooser's folder. The settings file itself is the store's.
#pragma once
#include "services/settings.h"

class WorkspaceObserver;

class Session {
 public:
  explicit Session(WorkspaceObserver& view) : view_(view) {}

  SettingsStore& store() { return store_; }

  // Whether the settings are written. Start-up switches it on; until then (in tests that
  // do not ask for it) the recent list lives in memory alone and nothing is written.
  void Keep(bool keep);
  bool Kept() const { return keep_; }
  // After a write of the settings file: a failure is told to the user, the first one only.
  void NoteWrite(bool ok);

  // Line numbers in every tab (on at first).
  bool LineNumbers() const { return line_numbers_; }
  void SetLineNumbers(bool on);
  // "Vor dem Übersetzen speichern": the tools save the modified documents first (on at
  // first).
  bool SaveBeforeBuild() const { return save_before_build_; }
  void SetSaveBeforeBuild(bool on);
  // "Suche am Ende von vorn fortsetzen": a search with nothing after the cursor goes on
  // from the start (off at first).
  bool WrapSearch() const { return wrap_search_; }
  void SetWrapSearch(bool on);
  // "Bei main anhalten": a C program's debugging starts stopped at main rather than at
  // the reset address (on at first).
  bool StopAtMain() const { return stop_at_main_; }
  void SetStopAtMain(bool on);
  // Writes the switch to the settings file when settings are kept.
  void KeepLineNumbers();
  void KeepSaveBeforeBuild();
  void KeepWrapSearch();
  void KeepStopAtMain();

  // The editor's switches: Enter keeps the indentation, the bytes-and-cycles column
  // shows after a build (both on at first), assembler keywords are completed and
  // inserted in capitals (off at first: lower case).
  enum EditorSwitch { kAutoIndent, kCostColumn, kAsmUpper, kEditorSwitches };
  bool EditorOn(EditorSwitch s) const { return editor_[s]; }
  // Sets it and writes it to the settings file when settings are kept.
  void SetEditor(EditorSwitch s, bool on);

  // The window's place and panes, the switches and the chooser's folder: read before
  // the window is shown, written when the program ends (only when kept).
  void Load();
  void Save();

 private:
  WorkspaceObserver& view_;
  SettingsStore store_;
  bool keep_ = false;
  bool failure_told_ = false;
  bool line_numbers_ = true;
  bool save_before_build_ = true;
  bool wrap_search_ = false;
  bool stop_at_main_ = true;
  bool editor_[kEditorSwitches] = {true, true, false};
};
