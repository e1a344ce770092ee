/*
 * Runs one text search over many files without blocking the window. Start claims the tool job,
 * builds the searcher and hands it unsaved editor text, then gives Slice and Done to the long-work
 * runner. Slice advances the search and puts out new hits; Done writes the summary and ends the
 * run that Start began. A non-null find_ marks a search in progress, and it refuses a second one
 * until Done has taken it.
 */
#include "workspace/findjob.h"

#include <FL/Enumerations.H>

#include <algorithm>
#include <utility>

#include "core/findfiles.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"
#include "services/longwork.h"
#include "workspace/documents.h"
#include "workspace/project_state.h"
#include "workspace/tooljob.h"

std::string SearchedFolder(const Documents& docs, const ProjectState& project) {
  if (project.IsOpen()) return project.Folder();
  const std::string path = docs.Path();
  if (!docs.Active()) return path;
  const std::string folder = FolderOf(path);
  // FolderOf gives "" in two cases: "/a.c" is searched from "/", a bare "a.c" from ".".
  return folder.empty() ? (path[0] == '/' ? "/" : ".") : folder;
}

std::vector<std::string> SearchedFiles(const Documents& docs, const ProjectState& project) {
  std::vector<std::string> files = project.IsOpen() ? project.Sources() : std::vector<std::string>();
  for (const std::string& f : ListSourceFiles(SearchedFolder(docs, project), true))
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  return files;
}

FindJob::FindJob(Documents& docs, const ProjectState& project, ToolJob& job, LongWork& work)
    : docs_(docs), project_(project), job_(job), work_(work) {}

// Defined here because the header only forward-declares FindInFiles, and unique_ptr needs the
// complete type to delete it.
FindJob::~FindJob() = default;

bool FindJob::Start(const std::string& needle) {
  if (find_ || needle.empty()) return false;
  const std::string folder = SearchedFolder(docs_, project_);
  std::vector<std::string> files = SearchedFiles(docs_, project_);
  const size_t count = files.size();
  // The lines found are marked blue in the margin: they are no errors.
  if (!job_.BeginOwn("Suche in Dateien", folder, [this] { work_.Cancel(); }, fl_rgb_color(40, 110, 220)))
    return false;
  find_.reset(new FindInFiles(files, needle));
  // A document with unsaved changes is searched as the editor holds it, so that its
  // places name the lines it shows.
  for (const MyEdi* e : docs_.All()) {
    if (!e->GetFlag(EF_MODIFIED) || e->bUnnamed || !e->buffer()) continue;
    if (std::find(files.begin(), files.end(), e->FPath) == files.end()) continue;
    std::string text;
    // An empty document is still given as empty text; otherwise its old contents on disk would be
    // searched.
    if (e->buffer()->length() > 0) ReadRange(e->buffer(), 0, e->buffer()->length(), text);
    find_->GiveText(e->FPath, std::move(text));
  }
  shown_ = 0;
  begun_ = std::chrono::steady_clock::now();
  job_.OwnNote("Suche nach \xE2\x80\x9E" + needle + "\xE2\x80\x9C in " + std::to_string(count) +
                   (count == 1 ? " Datei" : " Dateien") + " unter " + folder,
               RunLog::kCommand);
  // BeginOwn has already opened a run, so a refused start must still end it through Done. The
  // result is true because the run did appear in the output.
  if (!work_.Start("Suche in Dateien", [this] { return Slice(); }, [this](bool cancelled) { Done(cancelled); })) {
    Done(true);
    return true;
  }
  return true;
}

bool FindJob::Slice() {
  const bool more = find_->Step(kSlice);
  const std::vector<FileHit>& hits = find_->Hits();
  // shown_ carries over between slices: with 3 hits after one slice and 5 after the next, the
  // second puts out only the last two.
  for (; shown_ < hits.size(); ++shown_) job_.OwnLine(hits[shown_].Message());
  work_.Progress(find_->BytesDone(), find_->BytesTotal());
  return more;
}

void FindJob::Done(bool cancelled) {
  // Taking find_ out first makes Running() false before the run ends, and a second call returns at
  // the null check.
  std::unique_ptr<FindInFiles> find = std::move(find_);
  if (!find) return;
  for (const FileSkipped& s : find->Skipped()) job_.OwnNote(ReadRefusal(s.why, s.file, "durchsucht"), RunLog::kError);
  const size_t hits = find->HitCount();
  std::string summary = hits == 0 ? "Keine Treffer" : hits == 1 ? "1 Treffer" : std::to_string(hits) + " Treffer";
  summary += " in " + std::to_string(find->FilesDone()) + " von " + std::to_string(find->Files()) +
             (find->Files() == 1 ? " Datei" : " Dateien");
  if (find->Hits().size() < hits) summary += "; gezeigt die ersten " + std::to_string(find->Hits().size());
  job_.OwnNote(summary);
  RunResult r;
  r.stopped = cancelled;
  r.silent = false;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
  job_.EndOwn(r);
}
