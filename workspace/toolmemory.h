// What the tool dialogs remember: the Shell dialog's last commands, and the download
// command last confirmed in each folder while no project is open (a project keeps its
// own in its file). Kept in the settings when the session keeps them.
#pragma once
#include <string>
#include <vector>

#include "core/recentfiles.h"

class Session;

class ToolMemory {
 public:
  explicit ToolMemory(Session& session) : session_(session) {}

  // Reads what is kept (nothing while settings are not kept).
  void Load();

  // The Shell dialog's last commands, newest first.
  const std::vector<std::string>& ShellHistory() const { return shell_; }
  // A command the user confirmed in the Shell dialog goes first (an empty one is not kept).
  void NoteShell(const std::string& line);

  // The download command last confirmed for `folder`; empty when there is none.
  std::string DownloadFor(const std::string& folder) const;
  void NoteDownload(const std::string& folder, const std::string& line);

  static constexpr size_t kShellMax = 20;
  static constexpr size_t kFoldersMax = 20;

 private:
  void LoadKept();

  Session& session_;
  std::vector<std::string> shell_;
  RecentValues downloads_;
};
