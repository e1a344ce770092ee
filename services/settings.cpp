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

const char* const kVendor = "quarzwerk";
const char* const kApplication = "quarzwerk";
// A settings file larger than this is no file of ours and is not read.
const size_t kMaxSettings = 1 << 20;

std::string& Folder() {
  static std::string folder;
  return folder;
}

// The recent list as this program last read or wrote it: what is missing from the list
// it saves now was taken out here, and stays out however the file looks.
std::vector<std::string>& RecentBase() {
  static std::vector<std::string> base;
  return base;
}

std::string SettingsFolder() {
  if (!Folder().empty()) return Folder();
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string config;
  if (xdg && xdg[0] == '/') config = xdg;
  else if (const char* home = getenv("HOME")) config = std::string(home) + "/.config";
  else return std::string();
  return config + "/" + kVendor;
}

PrefsFile Read() {
  PrefsFile p;
  std::string text;
  const std::string folder = SettingsFolder();
  if (!folder.empty() && ReadFileBytes(SettingsFilePath().c_str(), text, kMaxSettings) == READ_OK) p.Parse(text);
  return p;
}

bool MakeFolders(const std::string& folder) {
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Two programs writing at once each read the file just before writing it whole; the
// folder's lock keeps one from writing between the other's reading and writing. A lock
// held for long (a program that hangs) is waited for only briefly.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    for (int i = 0; fd_ >= 0 && i < 50; ++i) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      timespec t = {0, 10 * 1000 * 1000};
      nanosleep(&t, nullptr);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Reads the file as it is on disk now, lets `change` set its values, and writes it as
// documents are written: a new file renamed over the old one, so that a full disk or a
// crash leaves the old settings whole. False when it could not be written.
bool Update(const std::function<void(PrefsFile&)>& change) {
  const std::string folder = SettingsFolder();
  if (folder.empty() || !MakeFolders(folder)) return false;
  FolderLock lock(folder);
  PrefsFile p = Read();
  change(p);
  const std::string text = p.Format(kVendor, kApplication);
  return SaveFileBytes(SettingsFilePath().c_str(), text.data(), text.size(), nullptr);
}

std::string FileKey(size_t i) { return "file" + std::to_string(i); }

std::vector<std::string> RecentOf(const PrefsFile& p) {
  std::vector<std::string> files;
  for (size_t i = 0; i < RECENT_MAX; ++i) files.push_back(p.Get("recent", FileKey(i)));
  return RecentClean(files);
}

}  // namespace

void SetSettingsFolder(const std::string& folder) {
  Folder() = folder;
  RecentBase().clear();
}

std::string SettingsFilePath() {
  const std::string folder = SettingsFolder();
  return folder.empty() ? std::string() : folder + "/" + kApplication + ".prefs";
}

std::vector<std::string> LoadRecentFiles() {
  RecentBase() = RecentOf(Read());
  return RecentBase();
}

bool SaveRecentFiles(const std::vector<std::string>& files) {
  std::vector<std::string> merged;
  const bool ok = Update([&](PrefsFile& p) {
    // This program's list first; then what others put into the file meanwhile, less
    // what this program took out.
    std::vector<std::string> all = files;
    for (const std::string& f : RecentOf(p)) {
      const bool ours = std::find(files.begin(), files.end(), f) != files.end();
      const bool removed = !ours && std::find(RecentBase().begin(), RecentBase().end(), f) != RecentBase().end();
      if (!ours && !removed) all.push_back(f);
    }
    merged = RecentClean(all);
    p.RemoveGroup("recent");
    for (size_t i = 0; i < merged.size(); ++i) p.Set("recent", FileKey(i), merged[i]);
  });
  if (ok) RecentBase() = merged;
  return ok;
}

bool LoadWindowGeometry(WindowGeometry* out) {
  const PrefsFile p = Read();
  const char* keys[4] = {"x", "y", "w", "h"};
  int v[4];
  for (int i = 0; i < 4; ++i) {
    if (!p.Has("window", keys[i])) return false;
    v[i] = PrefsInt(p.Get("window", keys[i]), 0);
  }
  WindowGeometry w{v[0], v[1], v[2], v[3]};
  if (w.w <= 0 || w.h <= 0) return false;
  *out = w;
  return true;
}

bool SaveWindowGeometry(const WindowGeometry& w) {
  return Update([&](PrefsFile& p) {
    p.Set("window", "x", std::to_string(w.x));
    p.Set("window", "y", std::to_string(w.y));
    p.Set("window", "w", std::to_string(w.w));
    p.Set("window", "h", std::to_string(w.h));
  });
}

PaneSettings LoadPaneSettings() {
  const PrefsFile p = Read();
  PaneSettings s;
  s.message = PrefsInt(p.Get("panes", "message"), 1) != 0;
  s.message_h = PrefsInt(p.Get("panes", "message_h"), 0);
  s.debug_w = PrefsInt(p.Get("panes", "debug_w"), 0);
  return s;
}

bool SavePaneSettings(const PaneSettings& s) {
  return Update([&](PrefsFile& p) {
    p.Set("panes", "message", s.message ? "1" : "0");
    p.Set("panes", "message_h", std::to_string(s.message_h));
    p.Set("panes", "debug_w", std::to_string(s.debug_w));
  });
}

bool LoadLineNumbers() { return PrefsInt(Read().Get("view", "linenumbers"), 1) != 0; }

bool SaveLineNumbers(bool on) {
  return Update([&](PrefsFile& p) { p.Set("view", "linenumbers", on ? "1" : "0"); });
}

bool LoadSaveBeforeBuild() { return PrefsInt(Read().Get("build", "savefirst"), 1) != 0; }

bool SaveSaveBeforeBuild(bool on) {
  return Update([&](PrefsFile& p) { p.Set("build", "savefirst", on ? "1" : "0"); });
}

std::string LoadChooserFolder() { return Read().Get("chooser", "folder"); }

bool SaveChooserFolder(const std::string& folder) {
  return Update([&](PrefsFile& p) { p.Set("chooser", "folder", folder); });
}
