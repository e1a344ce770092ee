// What the program keeps between runs: the recent files, the main window's place and
// size, whether line numbers are shown, whether the tools save first and the folder last
// used in the file chooser. The file is quarzwerk/quarzwerk.prefs in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), or quarzwerk.prefs in the
// folder set with SetSettingsFolder (tests use a temporary one), in the toolkit's
// preferences format. Every Save reads the file as it is on disk at that moment, changes
// its own values (the recent list merged with the one on disk) and writes it whole as a
// document is written, through a new file renamed over the old one.
#pragma once
#include <string>
#include <vector>

// Keeps the settings in `folder` from now on; an empty folder means the user's own.
void SetSettingsFolder(const std::string& folder);
// The settings file's path; empty when there is no folder for it (no HOME).
std::string SettingsFilePath();

// Newest first, each once, at most ten; missing files are not dropped here.
std::vector<std::string> LoadRecentFiles();
// The Save functions return false when the settings file could not be written; they
// tell nobody (the caller does, once). The list saved is `files` followed by what
// another program added to the file meanwhile, less what was taken out of the list this
// program last loaded or saved; LoadRecentFiles then returns that.
bool SaveRecentFiles(const std::vector<std::string>& files);

struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};
// False when none is kept or what is kept has no positive size.
bool LoadWindowGeometry(WindowGeometry* g);
bool SaveWindowGeometry(const WindowGeometry& g);

// The main window's panes: whether the message pane shows, its height and the debug
// pane's width (0: none kept, the window's own defaults apply).
struct PaneSettings {
  bool message = true;
  int message_h = 0;
  int debug_w = 0;
};
PaneSettings LoadPaneSettings();
bool SavePaneSettings(const PaneSettings& p);

// Shown unless switched off before.
bool LoadLineNumbers();
bool SaveLineNumbers(bool on);

// "Vor dem Übersetzen speichern": on unless switched off before.
bool LoadSaveBeforeBuild();
bool SaveSaveBeforeBuild(bool on);

// Empty when none is kept.
std::string LoadChooserFolder();
bool SaveChooserFolder(const std::string& folder);
