// The open documents, in tab order, and which one is active. Activate() is the one
// function that makes a document active (New, Open, a tab switch and Close all end in
// it); FocusEditor() the one place that gives the keyboard back to the active editor.
// The window shows the documents as the observer is told.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/targets.h"
#include "editor/MyEdi.h"

class Session;
class TargetState;
class WorkspaceObserver;
struct TextFile;

// Folder part of `path` without the final '/'; empty when it holds no '/' (or its only
// '/' is the first character).
std::string FolderOf(const std::string& path);

class Documents : public EditorHooks {
 public:
  // Paths must fit the editors' 256-byte path fields whole.
  static constexpr size_t kMaxPath = sizeof(MyEdi::FPath);

  Documents(Session& session, const TargetState& target, WorkspaceObserver& view);
  // Closes every document without asking.
  ~Documents() override;
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  const std::vector<MyEdi*>& All() const { return docs_; }
  bool Contains(const MyEdi* e) const;
  MyEdi* Active() const { return active_; }
  // The active document's path; before any document exists the start directory (the
  // working directory the workspace was made in, "" when it cannot be had).
  std::string Path() const;

  // Makes `e`, one of the documents, the active one: the window shows its tab, and its
  // label, its bookmark marks, the status fields and the keyboard focus follow. The
  // style letters are always current, so nothing is restyled.
  void Activate(MyEdi* e);
  // Gives the keyboard to the active editor and scrolls its cursor line into view. The
  // dialogs and lists end in it (through the dialog seam), and so do the panes, the
  // jumps to a place and the debugger's stops, and the window when it gets the keyboard
  // back.
  void FocusEditor();

  // A document labelled `label` for `path` that takes over `text` (whose block it
  // releases), styled for the kind that `path`'s extension gives, and activated. Null,
  // with nothing changed, when the path or the text does not fit or the memory for the
  // buffers cannot be had. `between` runs between the steps of making it (a large text
  // takes a while for each: the copy, the display's count of its lines, the index, the
  // style buffer), so that the window can be drawn meanwhile.
  MyEdi* Add(const char* label, const std::string& path, TextFile& text,
             const std::function<void()>& between = nullptr);
  // Closes `e` and releases it with its buffers, then activates the document the tabs
  // show next. The last document is never closed (false).
  bool Close(MyEdi* e);
  // Sets kind and highlighting of `e` from the first letter of its path's extension and
  // restyles it; a name without '.' keeps what `e` had.
  void DeriveKind(MyEdi* e);
  // Gives `e` the path `path`, which fits (shorter than kMaxPath).
  static void SetPath(MyEdi* e, const std::string& path);
  // Shows or hides the line-number column in every document.
  void ShowLineNumbers(bool on);
  // The editor's switches of the session changed: every document follows them.
  void EditorSwitchesChanged();
  // A project opened (its image <folder>/<name>.ihx and its sources) or closed (empty):
  // the bytes-and-cycles columns of its C sources read that image's debug records.
  void SetProjectBuild(const std::string& image, const std::vector<std::string>& sources);

  // EditorHooks: the status fields and the tab's colour follow the active editor, and
  // the editors go by the target in force and the session's switches.
  void CursorMoved(MyEdi* e, int line, int col) override;
  void TextChanged(MyEdi* e) override;
  bool ContextMenu(MyEdi* e) override;
  void SelectionCost(MyEdi* e, const std::string& text) override;
  const EditorSense& Sense() const override;

 private:
  void Release(MyEdi* e);

  Session& session_;
  const TargetState& target_;
  WorkspaceObserver& view_;
  // The sense the editors read, brought up to date with the target and the switches
  // when they ask; the registers are made anew only when the target changed.
  mutable EditorSense sense_;
  mutable TargetSettings sense_target_;
  mutable bool sense_made_ = false;
  std::vector<MyEdi*> docs_;
  MyEdi* active_ = nullptr;
  std::string start_dir_;
};
