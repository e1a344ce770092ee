// The open project: the file <name>.qwp (core/project.h) with its sources, target,
// download command and documents, what everything that works on a project's files reads
// (the build, find in files, the debugger), and opening, closing and writing it. While a
// project is open its target is the one in force (Workspace::target()). The projects
// opened last are kept in the settings.
#pragma once
#include <string>
#include <vector>

#include "core/project.h"
#include "core/textfile.h"

class DocumentIO;
class Documents;
class Session;
class TargetState;
class WorkspaceObserver;

class ProjectState {
 public:
  ProjectState(Session& session, Documents& docs, DocumentIO& io, TargetState& target,
               WorkspaceObserver& view);
  ~ProjectState();
  ProjectState(const ProjectState&) = delete;
  ProjectState& operator=(const ProjectState&) = delete;

  // --- The open project ---
  // Whether a project is open.
  bool IsOpen() const { return !file_.empty(); }
  // Its file, "/p/blink/blink.qwp"; empty while none is open.
  const std::string& File() const { return file_; }
  // Its name, "blink", and its folder, "/p/blink"; empty while none is open.
  std::string Name() const;
  std::string Folder() const;
  // The absolute paths of its sources, in the order they are linked.
  std::vector<std::string> Sources() const;
  // The path of its image without an extension, "/p/blink/blink": the build writes
  // <...>.ihx, .hex, .map, .mem and .cdb there. Empty while none is open.
  std::string ImageBase() const;
  // What its file says (the documents as last written).
  const Project& Data() const { return data_; }

  // --- Commands ---
  // Writes a new project file `file` with `p` and opens it. False after telling why.
  bool Create(const std::string& file, const Project& p);
  // Opens the project file `file` (absolute): the one open before is closed first, the
  // project's documents open in tabs (those that are gone are passed over), its target
  // takes over. A file that does not read is told, and nothing changes (false).
  bool Open(const std::string& file);
  // Writes the open documents into the project and closes it; the documents stay open
  // and the default target is in force again.
  void Close();
  // Writes the project file when what it would hold changed (the open documents
  // included). False, after telling why, when it could not be written.
  bool Store();
  // The download command the user confirmed, kept in the project.
  void SetDownload(const std::string& line);

  // The projects opened last, newest first (full paths of their files).
  const std::vector<std::string>& Recent() const { return recent_; }
  // Reads the kept list (none while settings are not kept).
  void LoadRecent();
  // Opens entry `index` of that list; a project file that is gone is told and dropped.
  void OpenRecent(size_t index);

 private:
  // The project file was written from a document: the project follows what it says now.
  void Reload();
  void NoteRecent(const std::string& file);
  void OpenDocuments();
  std::vector<std::string> DocumentEntries() const;
  void Use(const std::string& file, const Project& p);

  Session& session_;
  Documents& docs_;
  DocumentIO& io_;
  TargetState& target_;
  WorkspaceObserver& view_;
  std::string file_;
  Project data_;
  // The text as last read or written, and the file's stamp then: nothing is written
  // while nothing changed, and a change from outside is asked about first.
  std::string written_;
  FileStamp stamp_;
  // The file was saved with a mistake: nothing is written until it reads again.
  bool suspended_ = false;
  std::vector<std::string> recent_;
};
