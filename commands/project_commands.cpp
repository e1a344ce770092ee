/*
 * Turns the project menu items into calls on the current workspace's project object; without a
 * workspace nothing happens. A handler asks its question in a dialog, checks the answer here and
 * only then passes on a full path or a list index. Cancelling a question returns before the
 * project state is touched.
 */
#include "commands/project_commands.h"

#include <strings.h>

#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/project.h"
#include "core/textfile.h"
#include "editor/dialogs.h"
#include "editor/list_chooser.h"
#include "workspace/workspace.h"

namespace {

// Sources a question lists by name; more are counted.
constexpr size_t kListed = 15;

// Strips blanks and tabs at both ends. For "  ab " the first kept index is 2 and the last 3, so 3
// + 1 - 2 = 2 characters remain.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// The name must be longer than the extension, so cutting the extension off never leaves an empty
// name. Case is ignored.
bool HasProjectExt(const std::string& name) {
  const size_t n = std::string(kProjectExt).size();
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, kProjectExt) == 0;
}

// Why a project cannot be named `name` (its image and files are named after it).
std::string NameProblem(const std::string& folder, const std::string& name) {
  if (name.empty()) return "kein Name";
  if (name.find('/') != std::string::npos) return "der Name enthält einen '/'";
  if (name[0] == '.') return "der Name beginnt mit einem Punkt";
  // An empty result means the name can be used; callers test for just that.
  return BuildNameProblem(folder + "/" + name + kProjectExt, name);
}

}  // namespace

void cb_NeuesProjekt(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  // The active document's folder, or the start directory before there is one.
  const std::string where = ws->docs().Path();
  std::string folder = ws->Active() ? FolderOf(where) : where;
  if (folder.empty()) folder = "/";
  // For "/home/blink" this gives "blink". For "/" it is empty, which NameProblem refuses, so
  // "projekt" is proposed instead.
  const std::string last = folder.substr(folder.rfind('/') + 1);
  const std::string proposal = NameProblem(folder, last).empty() ? last : "projekt";
  const char* answer = dlg_input_selected("Name des neuen Projekts:", proposal.c_str());
  if (!answer) return;
  std::string name = Trimmed(answer);
  // The extension may be typed or left out; it is cut here because it is appended again below.
  if (HasProjectExt(name)) name.resize(name.size() - std::string(kProjectExt).size());
  const std::string problem = NameProblem(folder, name);
  if (!problem.empty()) {
    dlg_alert("Ein Projekt kann nicht --%s-- heißen: %s", name.c_str(), problem.c_str());
    return;
  }
  // The root folder is dropped from the join, which would otherwise begin with two slashes.
  const std::string file = (folder == "/" ? "" : folder) + "/" + name + kProjectExt;
  if (StampOf(file.c_str()).exists) {
    if (dlg_choice("Projekt --%s-- gibt es schon. Öffnen?", "Abbrechen", "Öffnen", nullptr, file.c_str()) == 1)
      ws->project().Open(file);
    return;
  }
  Project p;
  // The target in force now is where the new project starts.
  p.target = ws->target().Current();
  const std::vector<std::string> sources = FolderSources(folder);
  if (!sources.empty()) {
    std::string listing;
    for (size_t i = 0; i < sources.size() && i < kListed; ++i) listing += "\n" + sources[i];
    // With 18 sources, 15 are named and "... und 3 weitere" follows.
    if (sources.size() > kListed) listing += "\n... und " + std::to_string(sources.size() - kListed) + " weitere";
    const int take = dlg_choice("Die Quellen im Ordner --%s-- ins Projekt übernehmen?\n%s", "Abbrechen",
                                "Übernehmen", "Ohne Quellen", folder.c_str(), listing.c_str());
    if (take == 0) return;
    // Choice 2, "Ohne Quellen", falls through and creates the project with the source list left as
    // it was.
    if (take == 1) p.sources = sources;
  }
  // Store runs only after Create has succeeded.
  if (ws->project().Create(file, p)) ws->project().Store();
}

void cb_ProjektOeffnen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  std::string path;
  if (!ws->io().ChoosePath("Projekt öffnen", DLG_OPEN_FILE, path)) return;
  if (!HasProjectExt(path)) {
    dlg_alert("Datei --%s-- ist keine Projektdatei (%s).", path.c_str(), kProjectExt);
    return;
  }
  ws->project().Open(path);
}

void cb_ProjektSchliessen(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  if (!ws->project().IsOpen()) {
    dlg_message("Es ist kein Projekt geöffnet.");
    return;
  }
  ws->project().Close();
}

void cb_LetzteProjekte(Fl_Widget*, void*) {
  Workspace* ws = Workspace::Current();
  if (!ws) return;
  const std::vector<std::string>& recent = ws->project().Recent();
  if (recent.empty()) {
    dlg_message("Noch keine Projekte geöffnet.");
    return;
  }
  // Rows keep the order of the recent list, so the chosen row number is also the index OpenRecent
  // takes.
  std::vector<std::string> rows;
  for (const std::string& file : recent) rows.push_back(ProjectName(file) + " \xE2\x80\x93 " + file);
  ListChooser chooser("Letzte Projekte", rows);
  const int chosen = chooser.Run();
  if (chosen >= 0) ws->project().OpenRecent(static_cast<size_t>(chosen));
}
