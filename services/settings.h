// The settings file: what the program keeps between runs, that is the recent files, the
// main window's place and size, whether line numbers are shown, whether the tools save
// first, the folder last used in the file chooser, the default target and any other
// value a layer above keeps by group and key. The file is
// quarzwerk/quarzwerk.prefs in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), or quarzwerk.prefs in the folder set with SetFolder (tests use a temporary
// one), in the toolkit's preferences format. Every Save reads the file as it is on disk
// at that moment, changes its own values (the recent list merged with the one on disk)
// and writes it whole as a document is written, through a new file renamed over the old
// one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/targets.h"

class PrefsFile;

struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// The main window's panes: whether the message pane shows, its height and the debug
// pane's width (0: none kept, the window's own defaults apply).
struct PaneSettings {
  bool message = true;
  int message_h = 0;
  int debug_w = 0;
};

class SettingsStore {
 public:
  // Keeps the settings in `folder` from now on; an empty folder means the user's own.
  void SetFolder(const std::string& folder);
  // The settings file's path; empty when there is no folder for it (no HOME).
  std::string FilePath() const;

  // Newest first, each once, at most ten; missing files are not dropped here.
  std::vector<std::string> LoadRecentFiles();
  // The Save functions return false when the settings file could not be written; they
  // tell nobody (the caller does, once). The list saved is `files` followed by what
  // another program added to the file meanwhile, less what was taken out of the list
  // this store last loaded or saved; LoadRecentFiles then returns that.
  bool SaveRecentFiles(const std::vector<std::string>& files);

  // False when none is kept or what is kept has no positive size.
  bool LoadWindowGeometry(WindowGeometry* g) const;
  bool SaveWindowGeometry(const WindowGeometry& g) const;

  PaneSettings LoadPaneSettings() const;
  bool SavePaneSettings(const PaneSettings& p) const;

  // Shown unless switched off before.
  bool LoadLineNumbers() const;
  bool SaveLineNumbers(bool on) const;

  // "Vor dem Übersetzen speichern": on unless switched off before.
  bool LoadSaveBeforeBuild() const;
  bool SaveSaveBeforeBuild(bool on) const;

  // Empty when none is kept.
  std::string LoadChooserFolder() const;
  bool SaveChooserFolder(const std::string& folder) const;

  // The target used while no project is open; the default part (8052) when none is
  // kept, and a kept line that does not read is passed over.
  TargetSettings LoadTarget() const;
  bool SaveTarget(const TargetSettings& t) const;

  // Any other value, by group and key: `deflt` when none is kept.
  std::string LoadValue(const std::string& group, const std::string& key,
                        const std::string& deflt = "") const;
  bool SaveValue(const std::string& group, const std::string& key, const std::string& value) const;
  bool LoadSwitch(const std::string& group, const std::string& key, bool deflt) const;
  bool SaveSwitch(const std::string& group, const std::string& key, bool on) const;
  // A list kept as the values key0, key1, ... of a group of its own (empty entries are
  // kept out); saving replaces the whole group.
  std::vector<std::string> LoadList(const std::string& group) const;
  bool SaveList(const std::string& group, const std::vector<std::string>& items) const;

 private:
  std::string Folder() const;
  PrefsFile Read() const;
  bool Update(const std::function<void(PrefsFile&)>& change) const;

  std::string folder_;
  // The recent list as this store last read or wrote it: what is missing from the list
  // it saves now was taken out here, and stays out however the file looks.
  std::vector<std::string> recent_base_;
};
