/*
 * Reads and writes the program's persistent settings through FLTK preferences, one group per
 * topic. Each load or save opens the preferences anew, so nothing is cached between calls, and
 * each save reports whether its flush succeeded. SetSettingsFolder has to run before the first
 * load or save that should use another folder than the user's default one.
 */
#include "commands/settings.h"

#include <FL/Fl_Preferences.H>

#include <cstdlib>
#include <memory>

#include "core/recentfiles.h"

namespace {

const char* const kVendor = "quarzwerk";
const char* const kApplication = "quarzwerk";

std::string& Folder() {
  static std::string folder;
  return folder;
}

// Both branches use the C locale, so stored numbers do not depend on the user's language. In the
// callers the group object is declared after this one and so is destroyed before it.
std::unique_ptr<Fl_Preferences> Open() {
  if (Folder().empty())
    return std::make_unique<Fl_Preferences>(Fl_Preferences::USER_L, kVendor, kApplication);
  return std::make_unique<Fl_Preferences>(Folder().c_str(), kVendor, kApplication,
                                          Fl_Preferences::C_LOCALE);
}

// Writes what changed; false when the file could not be written.
bool Flush(Fl_Preferences& p) { return p.flush() >= 0; }

std::string GetText(Fl_Preferences& p, const char* key) {
  char* v = nullptr;
  p.get(key, v, "");
  std::string s = v ? v : "";
  // FLTK allocates the text it returns here, even for the default, and the caller has to free it.
  free(v);
  return s;
}

std::string FileKey(size_t i) { return "file" + std::to_string(i); }

}  // namespace

void SetSettingsFolder(const std::string& folder) { Folder() = folder; }

std::vector<std::string> LoadRecentFiles() {
  auto p = Open();
  Fl_Preferences g(*p, "recent");
  std::vector<std::string> files;
  for (size_t i = 0; i < RECENT_MAX; ++i) {
    // A missing key gives an empty string, so RecentClean receives RECENT_MAX entries however few
    // are stored.
    files.push_back(GetText(g, FileKey(i).c_str()));
  }
  return RecentClean(files);
}

bool SaveRecentFiles(const std::vector<std::string>& files) {
  auto p = Open();
  // Drops the old keys first: when five entries shrink to three, file3 and file4 would otherwise
  // stay and be loaded again.
  p->delete_group("recent");
  Fl_Preferences g(*p, "recent");
  std::vector<std::string> clean = RecentClean(files);
  for (size_t i = 0; i < clean.size(); ++i) {
    g.set(FileKey(i).c_str(), clean[i].c_str());
  }
  return Flush(*p);
}

bool LoadWindowGeometry(WindowGeometry* out) {
  auto p = Open();
  Fl_Preferences g(*p, "window");
  WindowGeometry w;
  // get() returns 0 for a key that is not stored, so a partly stored geometry is refused as a
  // whole and *out stays untouched.
  if (!g.get("x", w.x, 0) || !g.get("y", w.y, 0) || !g.get("w", w.w, 0) || !g.get("h", w.h, 0))
    return false;
  if (w.w <= 0 || w.h <= 0) return false;
  *out = w;
  return true;
}

bool SaveWindowGeometry(const WindowGeometry& w) {
  auto p = Open();
  Fl_Preferences g(*p, "window");
  g.set("x", w.x);
  g.set("y", w.y);
  g.set("w", w.w);
  g.set("h", w.h);
  return Flush(*p);
}

PaneSettings LoadPaneSettings() {
  auto p = Open();
  Fl_Preferences g(*p, "panes");
  PaneSettings s;
  // Preferences hold the switch as a number; with nothing stored the message pane counts as shown
  // and both sizes are 0.
  int message = 1;
  g.get("message", message, 1);
  s.message = message != 0;
  g.get("message_h", s.message_h, 0);
  g.get("debug_w", s.debug_w, 0);
  return s;
}

bool SavePaneSettings(const PaneSettings& s) {
  auto p = Open();
  Fl_Preferences g(*p, "panes");
  g.set("message", s.message ? 1 : 0);
  g.set("message_h", s.message_h);
  g.set("debug_w", s.debug_w);
  return Flush(*p);
}

bool LoadLineNumbers() {
  auto p = Open();
  Fl_Preferences g(*p, "view");
  // Line numbers are on until a 0 has been stored.
  int on = 1;
  g.get("linenumbers", on, 1);
  return on != 0;
}

bool SaveLineNumbers(bool on) {
  auto p = Open();
  Fl_Preferences g(*p, "view");
  g.set("linenumbers", on ? 1 : 0);
  return Flush(*p);
}

std::string LoadChooserFolder() {
  auto p = Open();
  Fl_Preferences g(*p, "chooser");
  return GetText(g, "folder");
}

bool SaveChooserFolder(const std::string& folder) {
  auto p = Open();
  Fl_Preferences g(*p, "chooser");
  g.set("folder", folder.c_str());
  return Flush(*p);
}
