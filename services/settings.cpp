/*
 * Loads and saves the program's settings by group and key in one small text file. A loader parses
 * the file afresh on each call and picks its values from the resulting PrefsFile, so no settings
 * are cached between calls. The savers hand a lambda to Update, which locks the folder, rereads
 * the file, applies the lambda and writes everything back, so values of other groups survive. The
 * state a store holds is its folder and the recent list it last saw; LoadRecentFiles should run
 * before SaveRecentFiles, or removals cannot be told from another program's additions.
 */
#include "services/settings.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/prefsfile.h"
#include "core/recentfiles.h"
#include "core/textfile.h"

namespace {

// Names the folder under the configuration directory, while kApplication names the file in it.
// Changing either makes the program look elsewhere, and settings already kept are no longer found.
const char* const kVendor = "quarzwerk";
const char* const kApplication = "quarzwerk";
// A settings file larger than this is no file of ours and is not read.
const size_t kMaxSettings = 1 << 20;

// Creates the path one prefix at a time: "/home/u/.config" tries "/home", "/home/u", then the
// whole, as the last find gives npos and substr then takes everything. Folders already there pass
// as EEXIST.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file of that name, so only stat tells whether the path ends
  // in a folder.
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Two programs writing at once each read the file just before writing it whole; the
// folder's lock keeps one from writing between the other's reading and writing. A lock
// held for long (a program that hangs) is waited for only briefly.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Fifty tries 10 ms apart make about half a second. After that, or when the folder did not
    // open, the constructor returns without the lock and the caller is not told.
    for (int i = 0; fd_ >= 0 && i < 50; ++i) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      timespec t = {0, 10 * 1000 * 1000};
      nanosleep(&t, nullptr);
    }
  }
  ~FolderLock() {
    // Closing the descriptor also gives up the flock, so no separate unlock is needed.
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

std::string FileKey(size_t i) { return "file" + std::to_string(i); }

std::vector<std::string> RecentOf(const PrefsFile& p) {
  std::vector<std::string> files;
  for (size_t i = 0; i < RECENT_MAX; ++i) files.push_back(p.Get("recent", FileKey(i)));
  return RecentClean(files);
}

}  // namespace

std::string SettingsStore::Folder() const {
  if (!folder_.empty()) return folder_;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string config;
  // A relative XDG_CONFIG_HOME is passed over for HOME, since it would change with the working
  // directory.
  if (xdg && xdg[0] == '/') config = xdg;
  else if (const char* home = getenv("HOME")) config = std::string(home) + "/.config";
  else return std::string();
  return config + "/" + kVendor;
}

PrefsFile SettingsStore::Read() const {
  PrefsFile p;
  std::string text;
  const std::string folder = Folder();
  // Without a folder or a successful read the PrefsFile stays empty, and the loaders fall back to
  // their defaults.
  if (!folder.empty() && ReadFileBytes(FilePath().c_str(), text, kMaxSettings) == READ_OK) p.Parse(text);
  return p;
}

// Reads the file as it is on disk now, lets `change` set its values, and writes it as
// documents are written: a new file renamed over the old one, so that a full disk or a
// crash leaves the old settings whole. False when it could not be written.
bool SettingsStore::Update(const std::function<void(PrefsFile&)>& change) const {
  const std::string folder = Folder();
  if (folder.empty() || !MakeFolders(folder)) return false;
  // The folder is locked rather than the file, because the rename puts a new file in place and a
  // lock on the old one would no longer keep others out. It must exist by now, and stays locked
  // until the save has returned.
  FolderLock lock(folder);
  PrefsFile p = Read();
  change(p);
  const std::string text = p.Format(kVendor, kApplication);
  return SaveFileBytes(FilePath().c_str(), text.data(), text.size(), nullptr);
}

void SettingsStore::SetFolder(const std::string& folder) {
  folder_ = folder;
  // The list belongs to the former folder's file; kept, it would make entries in the new one look
  // as if they had been taken out here.
  recent_base_.clear();
}

std::string SettingsStore::FilePath() const {
  const std::string folder = Folder();
  return folder.empty() ? std::string() : folder + "/" + kApplication + ".prefs";
}

std::vector<std::string> SettingsStore::LoadRecentFiles() {
  recent_base_ = RecentOf(Read());
  return recent_base_;
}

bool SettingsStore::SaveRecentFiles(const std::vector<std::string>& files) {
  std::vector<std::string> merged;
  const bool ok = Update([&](PrefsFile& p) {
    // This program's list first; then what others put into the file meanwhile, less
    // what this program took out.
    std::vector<std::string> all = files;
    for (const std::string& f : RecentOf(p)) {
      const bool ours = std::find(files.begin(), files.end(), f) != files.end();
      // With a, b, c last seen, c, a to save and a, b, c, d on disk, b counts as removed and d as
      // added elsewhere, which gives c, a, d.
      const bool removed = !ours && std::find(recent_base_.begin(), recent_base_.end(), f) != recent_base_.end();
      if (!ours && !removed) all.push_back(f);
    }
    merged = RecentClean(all);
    // A shorter list would otherwise leave old entries behind under the higher numbers.
    p.RemoveGroup("recent");
    for (size_t i = 0; i < merged.size(); ++i) p.Set("recent", FileKey(i), merged[i]);
  });
  // After a failed save the old base stays, so the next attempt still recognises what was removed.
  if (ok) recent_base_ = merged;
  return ok;
}

bool SettingsStore::LoadWindowGeometry(WindowGeometry* out) const {
  const PrefsFile p = Read();
  const char* keys[4] = {"x", "y", "w", "h"};
  int v[4];
  for (int i = 0; i < 4; ++i) {
    if (!p.Has("window", keys[i])) return false;
    v[i] = PrefsInt(p.Get("window", keys[i]), 0);
  }
  WindowGeometry w{v[0], v[1], v[2], v[3]};
  // Only the size is checked; x and y may be negative, as on a screen left of the main one.
  if (w.w <= 0 || w.h <= 0) return false;
  *out = w;
  return true;
}

bool SettingsStore::SaveWindowGeometry(const WindowGeometry& w) const {
  return Update([&](PrefsFile& p) {
    p.Set("window", "x", std::to_string(w.x));
    p.Set("window", "y", std::to_string(w.y));
    p.Set("window", "w", std::to_string(w.w));
    p.Set("window", "h", std::to_string(w.h));
  });
}

PaneSettings SettingsStore::LoadPaneSettings() const {
  const PrefsFile p = Read();
  PaneSettings s;
  // The fallbacks here repeat the defaults of PaneSettings; change both together.
  s.message = PrefsInt(p.Get("panes", "message"), 1) != 0;
  s.message_h = PrefsInt(p.Get("panes", "message_h"), 0);
  s.debug_w = PrefsInt(p.Get("panes", "debug_w"), 0);
  return s;
}

bool SettingsStore::SavePaneSettings(const PaneSettings& s) const {
  return Update([&](PrefsFile& p) {
    p.Set("panes", "message", s.message ? "1" : "0");
    p.Set("panes", "message_h", std::to_string(s.message_h));
    p.Set("panes", "debug_w", std::to_string(s.debug_w));
  });
}

bool SettingsStore::LoadLineNumbers() const { return PrefsInt(Read().Get("view", "linenumbers"), 1) != 0; }

bool SettingsStore::SaveLineNumbers(bool on) const {
  return Update([&](PrefsFile& p) { p.Set("view", "linenumbers", on ? "1" : "0"); });
}

bool SettingsStore::LoadSaveBeforeBuild() const { return PrefsInt(Read().Get("build", "savefirst"), 1) != 0; }

bool SettingsStore::SaveSaveBeforeBuild(bool on) const {
  return Update([&](PrefsFile& p) { p.Set("build", "savefirst", on ? "1" : "0"); });
}

std::string SettingsStore::LoadChooserFolder() const { return Read().Get("chooser", "folder"); }

bool SettingsStore::SaveChooserFolder(const std::string& folder) const {
  return Update([&](PrefsFile& p) { p.Set("chooser", "folder", folder); });
}

TargetSettings SettingsStore::LoadTarget() const {
  const PrefsFile p = Read();
  TargetSettings t;
  std::string ignored;
  // Every key the target section can hold, in the order TargetKeyValues writes them for
  // "Eigenes" (the longest list); each one that reads is taken.
  TargetSettings custom;
  custom.part = kCustomPart;
  for (const auto& kv : TargetKeyValues(custom))
    if (p.Has("target", kv.first)) SetTargetKey(&t, kv.first, p.Get("target", kv.first), &ignored);
  // Values that read one by one may still not fit together; then the whole default target is used
  // instead of a mixture.
  if (!TargetProblem(t).empty()) return TargetSettings();
  return t;
}

bool SettingsStore::SaveTarget(const TargetSettings& t) const {
  return Update([&](PrefsFile& p) {
    // Which keys are written depends on the target, so those of an earlier one must go or
    // LoadTarget would pick them up.
    p.RemoveGroup("target");
    for (const auto& kv : TargetKeyValues(t)) p.Set("target", kv.first, kv.second);
  });
}

std::string SettingsStore::LoadValue(const std::string& group, const std::string& key,
                                     const std::string& deflt) const {
  const PrefsFile p = Read();
  // Has keeps a stored empty value apart from a missing one: only the latter gives `deflt`.
  return p.Has(group, key) ? p.Get(group, key) : deflt;
}

bool SettingsStore::SaveValue(const std::string& group, const std::string& key,
                              const std::string& value) const {
  return Update([&](PrefsFile& p) { p.Set(group, key, value); });
}

bool SettingsStore::LoadSwitch(const std::string& group, const std::string& key, bool deflt) const {
  return PrefsInt(Read().Get(group, key), deflt ? 1 : 0) != 0;
}

bool SettingsStore::SaveSwitch(const std::string& group, const std::string& key, bool on) const {
  return SaveValue(group, key, on ? "1" : "0");
}

std::vector<std::string> SettingsStore::LoadList(const std::string& group) const {
  const PrefsFile p = Read();
  std::vector<std::string> items;
  // The first missing number ends the list, while an empty value is skipped and the count goes on.
  for (size_t i = 0; p.Has(group, "item" + std::to_string(i)); ++i) {
    std::string v = p.Get(group, "item" + std::to_string(i));
    if (!v.empty()) items.push_back(std::move(v));
  }
  return items;
}

bool SettingsStore::SaveList(const std::string& group, const std::vector<std::string>& items) const {
  return Update([&](PrefsFile& p) {
    p.RemoveGroup(group);
    size_t i = 0;
    // The number advances only for entries that are kept, so "a", "", "b" become item0 and item1;
    // a gap would cut the list short in LoadList.
    for (const std::string& v : items)
      if (!v.empty()) p.Set(group, "item" + std::to_string(i++), v);
  });
}
