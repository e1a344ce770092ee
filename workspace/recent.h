// The recent files ("&Letzte Dateien..."): newest first, kept in the settings file when
// the session keeps settings; the window's submenu follows every change.
#pragma once
#include <string>
#include <vector>

class Session;
class WorkspaceObserver;

class RecentFiles {
 public:
  RecentFiles(Session& session, WorkspaceObserver& view) : session_(session), view_(view) {}

  const std::vector<std::string>& Files() const { return files_; }
  // Reads the kept list (none while settings are not kept) and shows it.
  void Load();
  // Puts `path` first (kept at once).
  void Note(const std::string& path);
  // Takes `path` out of the list (kept at once).
  void Remove(const std::string& path);

 private:
  // Writes the list and takes in what another program added meanwhile.
  void Store();

  Session& session_;
  WorkspaceObserver& view_;
  std::vector<std::string> files_;
};
