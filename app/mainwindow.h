// The main window: menu bar, tool bar, the document tabs with the message pane and the
// debug pane, the status bar (the layout is app/layout.h). It shows the workspace as the
// workspace tells it (WorkspaceObserver) and hands the user's actions to the command
// handlers; the keys go through the one key table (app/keys.h).
#pragma once
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>

#include <string>
#include <vector>

#include "core/recentfiles.h"
#include "workspace/observer.h"

class DebugPane;
class DocTabs;
class EdiTbar;
class Fl_Box;
class Fl_Group;
class Fl_Menu_Bar;
class Fl_Output;
class Fl_Pixmap;
class Fl_Progress;
class MsgPane;
class WorkArea;
class Workspace;

class MainWindow : public Fl_Double_Window, public WorkspaceObserver {
 public:
  // Builds the whole widget tree (without showing it); the menu bar uses the table
  // `menu` in place.
  explicit MainWindow(Fl_Menu_Item* menu);
  ~MainWindow() override;

  // The program's main window: the last one made that still exists.
  static MainWindow* Current();

  // The workspace shown; null while there is none.
  void Attach(Workspace* ws);
  Workspace* workspace() const { return ws_; }

  Fl_Menu_Bar* menu() const { return menu_; }
  EdiTbar* toolbar() const { return toolbar_; }
  DocTabs* tabs() const { return tabs_; }
  MsgPane* messages() const { return messages_; }
  DebugPane* debug_pane() const { return debug_; }
  WorkArea* work_area() const { return work_area_; }
  Fl_Group* status_bar() const { return status_bar_; }
  Fl_Output* line_field() const { return line_; }
  Fl_Output* column_field() const { return column_; }
  // Status bar text that says which tool runs.
  Fl_Box* tool_status() const { return tool_status_; }
  // Status bar text on what a command just did (a search that went on from the other end).
  Fl_Box* note() const { return note_; }
  // The progress of long work; shown only while one runs longer than a moment.
  Fl_Progress* progress() const { return progress_; }
  // Status bar text with the selected lines' bytes and cycles.
  Fl_Box* cost_status() const { return cost_status_; }

  // Shows or hides the message pane below the tabs; the tabs take its room while it is
  // hidden. The tick of "&Einstellungen/Meldungen" follows.
  void ShowMessagePane(bool show);
  bool MessagePaneShown() const;
  // Shows the debug pane at the right of the work area, whose tabs and message pane give
  // it room; or hides it and gives them the room back.
  void ShowDebugPane(bool show);

  // The active editor brings its layout up to date before the window draws (keys report
  // only the lines they changed, MyEdi::HandleKey).
  void flush() override;
  // When the window gets the keyboard back, after a dialog or from another program, it
  // hands it to the active editor rather than to the first widget that would take it.
  int handle(int event) override;

  // WorkspaceObserver.
  void DocumentAdded(MyEdi* e) override;
  void DocumentRemoved(MyEdi* e) override;
  void DocumentActivated(MyEdi* e) override;
  void DocumentStateChanged(MyEdi* e) override;
  void CursorMoved(MyEdi* e, int line, int col) override;
  void StatusNote(const std::string& text) override;
  void WorkProgress(const std::string& what, double fraction) override;
  bool EditorContextMenu(MyEdi* e) override;
  void SelectionCost(MyEdi* e, const std::string& text) override;
  void SettingsChanged() override;
  void RecentFilesChanged(const std::vector<std::string>& files) override;
  void RestoreLayout() override;
  void KeepLayout() override;
  void TargetChanged() override;
  void ProjectChanged(const std::string& name) override;
  void ToolRunning(const std::string& what) override;
  void ToolOutputBegin(const std::string& title) override;
  void ToolOutputLine(const std::string& text, char kind) override;
  void ToolOutputEnd() override;
  void ToolLineChosen(size_t line) override;
  void DebugShown(bool show) override;
  void DebugCleared() override;
  void DebugState(const CpuState& s) override;
  void DebugViews(const DebugModel& m) override;
  void DebugMessage(const std::string& text, bool fault) override;
  void DebugModeChanged(DebugMode m) override;

  // Neither Escape nor the window manager's close request closes the window (the
  // program ends only through "&Beenden").
  static void cb_win_app(Fl_Widget*, void*);
  // The tab group's selection: the chosen tab becomes the active document.
  static void cb_tbs(Fl_Widget*, void*);

 private:
  void BuildStatusBar(int W);
  void SetTick(const char* path, bool on);
  void SetToolCommandsActive(bool on);
  // "Quarzwerk - ", the open project's name in brackets, the active document's path.
  void SetTitle(const MyEdi* e);

  MainWindow* outer_;  // the current one before this one
  Workspace* ws_ = nullptr;
  Fl_Menu_Bar* menu_ = nullptr;
  EdiTbar* toolbar_ = nullptr;
  DocTabs* tabs_ = nullptr;
  MsgPane* messages_ = nullptr;
  DebugPane* debug_ = nullptr;
  WorkArea* work_area_ = nullptr;
  Fl_Group* status_bar_ = nullptr;
  Fl_Output* line_ = nullptr;
  Fl_Output* column_ = nullptr;
  Fl_Box* tool_status_ = nullptr;
  Fl_Box* cost_status_ = nullptr;
  Fl_Box* note_ = nullptr;
  Fl_Progress* progress_ = nullptr;
  std::vector<Fl_Pixmap*> images_;
  std::string tool_status_text_;
  std::string project_name_;
  std::string note_text_;
  std::string progress_text_;
  // The recent files' submenu: one item per entry and the end mark; the labels live
  // beside it until the next rebuild.
  std::vector<std::string> recent_labels_;
  Fl_Menu_Item recent_items_[RECENT_MAX + 1];
};
