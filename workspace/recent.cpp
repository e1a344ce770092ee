/*
 * Keeps the recent files in memory: each change alters the list, tries to store it and only then
 * tells the window, which therefore also gets entries that came back from the settings file.
 */
#include "workspace/recent.h"

#include "core/recentfiles.h"
#include "workspace/observer.h"
#include "workspace/session.h"

void RecentFiles::Load() {
  files_ = session_.Kept() ? session_.store().LoadRecentFiles() : std::vector<std::string>();
  view_.RecentFilesChanged(files_);
}

void RecentFiles::Note(const std::string& path) {
  files_ = RecentAdd(files_, path);
  Store();
  view_.RecentFilesChanged(files_);
}

void RecentFiles::Remove(const std::string& path) {
  files_ = RecentRemove(files_, path);
  Store();
  view_.RecentFilesChanged(files_);
}

void RecentFiles::Store() {
  // Without kept settings, as after a failed write, the list in memory stays as it was just
  // changed.
  if (!session_.Kept()) return;
  const bool ok = session_.store().SaveRecentFiles(files_);
  // What another program added meanwhile comes into the menu as well.
  if (ok) files_ = session_.store().LoadRecentFiles();
  session_.NoteWrite(ok);
}
