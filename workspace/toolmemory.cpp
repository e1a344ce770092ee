/*
 * Remembers tool command lines in memory and, while the session keeps settings, in the store. Each
 * note then reads the stored list again, adds its entry and writes the whole list back, so an
 * older copy in memory does not overwrite what another instance stored. Otherwise the lists last
 * only as long as this object.
 */
#include "workspace/toolmemory.h"

#include "workspace/session.h"

namespace {

const char* const kShellGroup = "shell";
const char* const kDownloadGroup = "download";

// The folder-and-command pairs kept as one list: folder, command, folder, command, ...
RecentValues Pairs(const std::vector<std::string>& list) {
  RecentValues out;
  // A last element without a partner is left out: three strings give one pair. Written as i + 1 <
  // size because size() - 1 would wrap around on an empty list.
  for (size_t i = 0; i + 1 < list.size(); i += 2) out.push_back({list[i], list[i + 1]});
  return out;
}

std::vector<std::string> Flat(const RecentValues& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) {
    out.push_back(p.first);
    out.push_back(p.second);
  }
  return out;
}

}  // namespace

void ToolMemory::Load() {
  if (session_.Kept()) LoadKept();
}

// What is kept now: another Quarzwerk may have added to it.
void ToolMemory::LoadKept() {
  shell_ = RecentClean(session_.store().LoadList(kShellGroup), kShellMax);
  downloads_ = Pairs(session_.store().LoadList(kDownloadGroup));
}

void ToolMemory::NoteShell(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  if (session_.Kept()) LoadKept();
  shell_ = RecentAdd(shell_, line, kShellMax);
  if (session_.Kept()) session_.NoteWrite(session_.store().SaveList(kShellGroup, shell_));
}

std::string ToolMemory::DownloadFor(const std::string& folder) const {
  // An empty folder is looked up as "/", the same key NoteDownload files it under; change both
  // together.
  return RecentGet(downloads_, folder.empty() ? "/" : folder);
}

void ToolMemory::NoteDownload(const std::string& folder, const std::string& line) {
  if (session_.Kept()) LoadKept();
  downloads_ = RecentPut(downloads_, folder.empty() ? "/" : folder, line, kFoldersMax);
  if (session_.Kept()) session_.NoteWrite(session_.store().SaveList(kDownloadGroup, Flat(downloads_)));
}
