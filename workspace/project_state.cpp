/*
 * Holds the one open project and keeps its file in step with the workspace. Open loads a file,
 * closes the project before it, and lets Use install the new one in the target, the documents and
 * the recent list. Later changes go into data_ and reach the disk through Store, which compares
 * with written_ (the text last read or saved) and stamp_ (the file's state at that time). When the
 * project file itself is saved as a document, Reload reads it again; if that fails, suspended_
 * blocks Store until a load succeeds.
 */
#include "workspace/project_state.h"

#include <algorithm>
#include <sys/stat.h>

#include "core/recentfiles.h"
#include "core/toolmsg.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/docio.h"
#include "workspace/documents.h"
#include "workspace/observer.h"
#include "workspace/session.h"
#include "workspace/target.h"

namespace {

const char* const kRecentGroup = "projects";

// Device and inode also match two spellings or links of one file. If either path cannot be read by
// stat, only equal spelling counts.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

ProjectState::ProjectState(Session& session, Documents& docs, DocumentIO& io, TargetState& target,
                           WorkspaceObserver& view)
    : session_(session), docs_(docs), io_(io), target_(target), view_(view) {
  io_.on_saved = [this](const std::string& path) {
    if (IsOpen() && SameFile(path, file_)) Reload();
  };
}

ProjectState::~ProjectState() {
  // Both callbacks capture this, so they must not outlive the object.
  io_.on_saved = nullptr;
  target_.on_project_change = nullptr;
}

std::string ProjectState::Name() const { return IsOpen() ? ProjectName(file_) : ""; }

std::string ProjectState::Folder() const { return IsOpen() ? ProjectFolder(file_) : ""; }

std::vector<std::string> ProjectState::Sources() const {
  std::vector<std::string> out;
  for (const std::string& s : data_.sources) out.push_back(ProjectAbsolute(Folder(), s));
  return out;
}

std::string ProjectState::ImageBase() const {
  if (!IsOpen()) return "";
  const std::string folder = Folder();
  // A project p in "/" gives "/p", not "//p"; in "/w" it gives "/w/p".
  return (folder == "/" ? "" : folder) + "/" + Name();
}

// The open documents that belong to the project, as its file writes them: those inside
// its folder and its sources, in tab order. A name the file cannot hold is left out.
std::vector<std::string> ProjectState::DocumentEntries() const {
  std::vector<std::string> out;
  const std::string folder = Folder();
  const std::vector<std::string> sources = Sources();
  for (const MyEdi* e : docs_.All()) {
    if (e->bUnnamed) continue;
    const std::string entry = ProjectRelative(folder, e->FPath);
    // An entry that climbs out with "../" or stays absolute lies outside the folder; such a
    // document is kept only if it is a source.
    const bool inside = entry.rfind("../", 0) != 0 && entry[0] != '/';
    const bool source = std::find(sources.begin(), sources.end(), ResolvePath("/", e->FPath)) != sources.end();
    if (!inside && !source) continue;
    if (!ProjectEntryProblem(entry, "Dokument").empty()) continue;
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  }
  return out;
}

void ProjectState::Use(const std::string& file, const Project& p) {
  file_ = file;
  data_ = p;
  // Rendered from the parsed data, not copied from the file, so a file that is merely laid out
  // differently does not count as changed in Store.
  written_ = ProjectText(data_);
  stamp_ = StampOf(file_.c_str());
  suspended_ = false;
  target_.on_project_change = [this](const TargetSettings& t) {
    data_.target = t;
    Store();
  };
  target_.UseProject(&data_.target);
  docs_.SetProjectBuild(ImageBase() + ".ihx", Sources());
  NoteRecent(file_);
  view_.ProjectChanged(Name());
}

bool ProjectState::Create(const std::string& file, const Project& p) {
  std::string error;
  if (!SaveProject(file, p, &error)) {
    dlg_alert("%s", error.c_str());
    return false;
  }
  return Open(file);
}

bool ProjectState::Open(const std::string& file) {
  Project p;
  std::string error;
  // Loaded before the current project is closed, so a file that cannot be read leaves that project
  // open.
  if (!LoadProject(file, &p, &error)) {
    dlg_alert("%s", error.c_str());
    return false;
  }
  if (IsOpen()) Close();
  Use(file, p);
  OpenDocuments();
  return true;
}

// Opens the project's documents that are not open yet and still there, in the order of
// the file, and shows the first of them.
void ProjectState::OpenDocuments() {
  const std::string folder = Folder();
  std::vector<std::string> todo;
  std::string first;
  for (const std::string& entry : data_.documents) {
    const std::string path = ProjectAbsolute(folder, entry);
    // Taken from the first entry even when its file is gone; then no document matches below and
    // the active one stays.
    if (first.empty()) first = path;
    bool open = false;
    for (const MyEdi* e : docs_.All()) open = open || (!e->bUnnamed && path == e->FPath);
    if (!open && StampOf(path.c_str()).exists) todo.push_back(path);
  }
  io_.OpenAll(todo);
  // Each document opened becomes active in turn, so the first one has to be brought back to the
  // front afterwards.
  for (MyEdi* e : docs_.All())
    if (!e->bUnnamed && first == e->FPath) {
      docs_.Activate(e);
      break;
    }
}

void ProjectState::Close() {
  if (!IsOpen()) return;
  // Must come before the fields are cleared: Store does nothing once file_ is empty.
  Store();
  file_.clear();
  data_ = Project();
  written_.clear();
  suspended_ = false;
  // Removed before the target lets go of the project, so that this change cannot write into the
  // emptied data_.
  target_.on_project_change = nullptr;
  target_.UseProject(nullptr);
  docs_.SetProjectBuild("", {});
  view_.ProjectChanged("");
}

bool ProjectState::Store() {
  if (!IsOpen() || suspended_) return true;
  // The document list is gathered only here, so tabs opened or closed since the last call are
  // picked up whenever something else triggers a store.
  data_.documents = DocumentEntries();
  const std::string text = ProjectText(data_);
  if (text == written_) return true;
  const FileStamp now = StampOf(file_.c_str());
  // Only "Ja" (1) overwrites. After any other answer written_ stays as it was, so the next Store
  // with differing text asks again.
  if (!SameStamp(now, stamp_) &&
      dlg_choice("Projektdatei --%s-- wurde außerhalb von Quarzwerk geändert. Trotzdem überschreiben?",
                 "Nein", "Ja", nullptr, file_.c_str()) != 1)
    return false;
  std::string error;
  if (!SaveProject(file_, data_, &error)) {
    dlg_alert("%s", error.c_str());
    return false;
  }
  written_ = text;
  // Stamped anew after the write, or the next Store would take its own save for a change from
  // outside.
  stamp_ = StampOf(file_.c_str());
  return true;
}

void ProjectState::SetDownload(const std::string& line) {
  if (!IsOpen()) return;
  data_.download = line;
  Store();
}

void ProjectState::Reload() {
  Project p;
  std::string error;
  if (!LoadProject(file_, &p, &error)) {
    suspended_ = true;
    dlg_alert("%s\nDas Projekt bleibt, wie es war, und die Datei wird nicht überschrieben, bis sie "
              "wieder gelesen werden kann.",
              error.c_str());
    return;
  }
  // Installs the new data as Use does, but the change callback is still in place, and the open
  // documents are left as they are.
  data_ = p;
  written_ = ProjectText(data_);
  stamp_ = StampOf(file_.c_str());
  suspended_ = false;
  target_.UseProject(&data_.target);
  docs_.SetProjectBuild(ImageBase() + ".ihx", Sources());
}

void ProjectState::LoadRecent() {
  recent_ = session_.Kept() ? RecentClean(session_.store().LoadList(kRecentGroup)) : std::vector<std::string>();
}

void ProjectState::NoteRecent(const std::string& file) {
  // Read again before adding, so entries stored since the last load are not lost when the list is
  // written back.
  if (session_.Kept()) recent_ = RecentClean(session_.store().LoadList(kRecentGroup));
  recent_ = RecentAdd(recent_, file);
  if (session_.Kept()) session_.NoteWrite(session_.store().SaveList(kRecentGroup, recent_));
}

void ProjectState::OpenRecent(size_t index) {
  if (index >= recent_.size()) return;
  // A copy, because Open reaches NoteRecent, which replaces recent_ and would leave a reference
  // dangling.
  const std::string file = recent_[index];
  if (!StampOf(file.c_str()).exists) {
    dlg_message("Projekt --%s-- gibt es nicht mehr und wird aus der Liste genommen.", file.c_str());
    recent_ = RecentRemove(recent_, file);
    if (session_.Kept()) session_.NoteWrite(session_.store().SaveList(kRecentGroup, recent_));
    return;
  }
  Open(file);
}
