// The workspace: the program's state apart from the window. The documents and which one
// is active, reading and writing them, the session settings and the recent files, the
// running tool job with its places, the debugger session, the target chip, the open
// project, what the tool dialogs remember and the last search texts. It shows itself only through the observer it is given (the window);
// nothing in it calls a command handler. Making a new one gives the state of a freshly started program.
#pragma once
#include "editor/search.h"
#include "workspace/debugger.h"
#include "workspace/docio.h"
#include "workspace/documents.h"
#include "workspace/project_state.h"
#include "workspace/recent.h"
#include "workspace/session.h"
#include "workspace/target.h"
#include "workspace/tooljob.h"
#include "workspace/toolmemory.h"

class WorkspaceObserver;

class Workspace {
 public:
  explicit Workspace(WorkspaceObserver& view);
  // Closes every document without asking; ends the tool and the simulator at once.
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The workspace the command handlers work on: the last one made that still exists.
  static Workspace* Current();

  Session& session() { return session_; }
  RecentFiles& recent() { return recent_; }
  Documents& docs() { return docs_; }
  DocumentIO& io() { return io_; }
  ToolJob& job() { return job_; }
  DebugSession& debugger() { return debugger_; }
  SearchTexts& search() { return search_; }
  TargetState& target() { return target_; }
  ProjectState& project() { return project_; }
  ToolMemory& memory() { return memory_; }
  MyEdi* Active() const { return docs_.Active(); }

  // Line numbers in every tab, kept for the next start ("Zeilennummern").
  void SetLineNumbers(bool on);
  // One of the editor's switches, for every document, kept for the next start.
  void SetEditorSwitch(Session::EditorSwitch s, bool on);

 private:
  WorkspaceObserver& view_;
  Workspace* outer_;  // the current one before this one
  Session session_;
  TargetState target_;
  RecentFiles recent_;
  Documents docs_;
  DocumentIO io_;
  ProjectState project_;
  ToolMemory memory_;
  ToolJob job_;
  DebugSession debugger_;
  SearchTexts search_;
};
