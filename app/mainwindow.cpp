#include "app/mainwindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>
#include <FL/filename.H>

#include <cstdint>
#include <cstdio>

#include "app/EdiTbar.h"
#include "app/debugpane.h"
#include "app/layout.h"
#include "app/msgpane.h"
#include "commands/debug_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/search_commands.h"
#include "commands/project_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "core/menulabel.h"
#include "core/target_sfrs.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/workspace.h"

namespace {

const char* const kMessagesItemPath = "&Einstellungen/&Meldungen";
const char* const kRecentPath = "&Datei/&Letzte Dateien...";
const char* const kTitle = "Quarzwerk - ";

constexpr int kMenuH = 25, kStatusH = 28, kToolbarW = 33;

// The menu items and tool-bar buttons that start a tool.
Fl_Callback* const kToolCommands[] = {cb_Uebersetzen, cb_Make, cb_Clean, cb_Download, cb_Shell, cb_InDateienSuchen};

// A tab shows its file name as it is: the toolkit's normal label type would take a
// leading or trailing '@' for a symbol, "@@" for one '@' and '&' for a shortcut
// underline, and the tab group always draws '&' that way.
void DrawLiteralLabel(const Fl_Label* o, int X, int Y, int W, int H, Fl_Align align) {
  char keep = fl_draw_shortcut;
  fl_draw_shortcut = 0;
  fl_font(o->font, o->size);
  fl_color(static_cast<Fl_Color>(o->color));
  fl_draw(o->value, X, Y, W, H, align, o->image, 0, o->spacing);
  fl_draw_shortcut = keep;
}

void MeasureLiteralLabel(const Fl_Label* o, int& W, int& H) {
  char keep = fl_draw_shortcut;
  fl_draw_shortcut = 0;
  fl_font(o->font, o->size);
  fl_measure(o->value, W, H, 0);
  fl_draw_shortcut = keep;
}

Fl_Labeltype LiteralLabel() {
  static bool registered = false;
  if (!registered) {
    Fl::set_labeltype(FL_FREE_LABELTYPE, DrawLiteralLabel, MeasureLiteralLabel);
    registered = true;
  }
  return FL_FREE_LABELTYPE;
}

MainWindow* the_window = nullptr;

}  // namespace

MainWindow* MainWindow::Current() { return the_window; }

MainWindow::MainWindow(Fl_Menu_Item* menu)
    : Fl_Double_Window(kWindowMinW, kWindowMinH, kTitle), outer_(the_window) {
  the_window = this;
  SetGermanToolkitTexts();
  images_ = CreateToolbarImages();
  const int W = kWindowMinW, H = kWindowMinH;
  labelsize(18);
  callback(cb_win_app);

  // Top to bottom: menu bar, tool bar beside the work area, status bar.
  Fl_Flex* root = new Fl_Flex(0, 0, W, H, Fl_Flex::COLUMN);
  menu_ = new Fl_Menu_Bar(0, 0, W, kMenuH);
  menu_->labelsize(16);
  menu_->menu(menu);
  root->fixed(menu_, kMenuH);

  Fl_Flex* body = new Fl_Flex(0, kMenuH, W, H - kMenuH - kStatusH, Fl_Flex::ROW);
  // The tool bar's frame holds only the bar, which keeps the height of its buttons.
  Fl_Group* frame = new Fl_Group(0, kMenuH, kToolbarW, body->h());
  frame->resizable(nullptr);
  toolbar_ = new EdiTbar(0, kMenuH, kToolbarW, body->h());
  toolbar_->box(FL_NO_BOX);
  toolbar_->color(FL_BACKGROUND_COLOR);
  toolbar_->selection_color(FL_BACKGROUND_COLOR);
  toolbar_->labeltype(FL_NORMAL_LABEL);
  toolbar_->labelfont(0);
  toolbar_->labelsize(14);
  toolbar_->labelcolor(FL_FOREGROUND_COLOR);
  toolbar_->align(Fl_Align(FL_ALIGN_CENTER));
  toolbar_->when(FL_WHEN_RELEASE);
  AddToolbarButtons(toolbar_, images_);
  toolbar_->end();
  frame->end();
  body->fixed(frame, kToolbarW);

  // The work area's children are made outside it; it takes the tabs at once and each
  // pane while it shows.
  Fl_Group::current(nullptr);
  tabs_ = new DocTabs(0, 0, W, H);
  tabs_->box(FL_DOWN_FRAME);
  tabs_->callback(cb_tbs);
  tabs_->end();
  messages_ = new MsgPane(0, 0, W, 160);
  messages_->hide();
  messages_->StopButton()->callback(cb_StopTool);
  messages_->on_line = [this](size_t line, bool chosen) {
    if (ws_) ws_->job().SelectLine(line, chosen);
  };
  debug_ = new DebugPane(0, 0, DebugPane::Width(), 400);
  debug_->hide();
  debug_->on_step = [] { cb_DebugStep(nullptr, nullptr); };
  debug_->on_continue = [] { cb_DebugContinue(nullptr, nullptr); };
  debug_->on_halt = [] { cb_DebugHalt(nullptr, nullptr); };
  debug_->on_reset = [] { cb_DebugReset(nullptr, nullptr); };
  debug_->on_quit = [] { cb_DebugQuit(nullptr, nullptr); };
  debug_->on_step_over = [] { cb_DebugStepOver(nullptr, nullptr); };
  debug_->on_step_out = [] { cb_DebugStepOut(nullptr, nullptr); };
  debug_->on_run_to_cursor = [] { cb_DebugRunToCursor(nullptr, nullptr); };
  // The views talk to the session directly, as the message pane to the tool job.
  debug_->on_stopwatch = [this] {
    if (ws_) ws_->debugger().ResetStopwatch();
  };
  debug_->on_add_watch = [this](const std::string& expr) {
    if (ws_) ws_->debugger().AddWatch(expr);
  };
  debug_->on_remove_watch = [this](size_t i) {
    if (ws_) ws_->debugger().RemoveWatch(i);
  };
  debug_->on_toggle_row = [this](const std::string& path) {
    if (ws_) ws_->debugger().ToggleWatchRow(path);
  };
  debug_->on_write = [this](MemSpace space, unsigned addr, const std::string& text) {
    if (ws_) ws_->debugger().WriteByte(space, addr, text);
  };
  debug_->on_xram_window = [this](unsigned first, unsigned last) {
    if (ws_) ws_->debugger().SetXramWindow(first, last);
  };
  debug_->on_call = [this](size_t frame) {
    if (ws_) ws_->debugger().ShowCall(frame);
  };
  debug_->on_done = [this] {
    if (ws_) ws_->docs().FocusEditor();
  };
  body->begin();
  work_area_ = new WorkArea(kToolbarW, kMenuH, W - kToolbarW, body->h(), tabs_, messages_, debug_);
  body->end();

  BuildStatusBar(W);
  root->fixed(status_bar_, kStatusH);
  root->end();
  resizable(root);
  end();
  root->layout();

  // No largest size: the window may fill any screen.
  size_range(kWindowMinW, kWindowMinH, 0, 0, 0, 0, 0);

  // The menu table is the one the menu bar uses in place: its switches start as a fresh
  // program has them.
  ShowMessagePane(true);
  SetTick(SYNTAX_ITEM_PATH, false);
  SetTick(LINENUMBERS_ITEM_PATH, true);
  SetTick(SAVE_BEFORE_BUILD_ITEM_PATH, true);
  SetTick(WRAP_SEARCH_ITEM_PATH, false);
  SetTick(STOP_AT_MAIN_ITEM_PATH, true);
  SetTick(AUTO_INDENT_ITEM_PATH, true);
  SetTick(COST_COLUMN_ITEM_PATH, true);
  SetTick(ASM_UPPER_ITEM_PATH, false);
  SetToolCommandsActive(true);
  RecentFilesChanged({});
}

MainWindow::~MainWindow() {
  if (the_window == this) the_window = outer_;
  // The panes that do not show have no parent.
  if (!messages_->parent()) delete messages_;
  if (!debug_->parent()) delete debug_;
  RecentFilesChanged({});
  hide();
  clear();
  for (Fl_Pixmap* image : images_) delete image;
}

// The status bar: "Zeile:" and "Spalte:" with their fields (each label drawn in the
// room left before its field), then what tool runs, a note on the last command and,
// while long work runs, its progress.
void MainWindow::BuildStatusBar(int W) {
  Fl_Flex* bar = new Fl_Flex(0, 0, W, kStatusH, Fl_Flex::ROW);
  bar->margin(4, 4, 4, 4);
  bar->fixed(new Fl_Box(0, 0, 48, 0), 48);
  // The fields are wide enough for any line or column number (up to ten digits).
  line_ = new Fl_Output(0, 0, 100, 0, "Zeile:");
  line_->value("0001");
  bar->fixed(line_, 100);
  bar->fixed(new Fl_Box(0, 0, 64, 0), 64);
  column_ = new Fl_Output(0, 0, 100, 0, "Spalte:");
  column_->value("001");
  bar->fixed(column_, 100);
  bar->fixed(new Fl_Box(0, 0, 10, 0), 10);
  // The selected lines' bytes and cycles, as wide as their text.
  cost_status_ = new Fl_Box(0, 0, 0, 0);
  cost_status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  bar->fixed(cost_status_, 0);
  tool_status_ = new Fl_Box(0, 0, 0, 0);
  tool_status_->box(FL_FLAT_BOX);
  tool_status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  note_ = new Fl_Box(0, 0, 0, 0);
  note_->box(FL_FLAT_BOX);
  note_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  note_->hide();  // takes room only while it says something
  progress_ = new Fl_Progress(0, 0, 0, 0);
  progress_->minimum(0);
  progress_->maximum(1);
  progress_->selection_color(fl_rgb_color(90, 140, 210));
  progress_->labelsize(12);
  progress_->hide();
  bar->fixed(progress_, 300);
  bar->end();
  status_bar_ = bar;
}

void MainWindow::Attach(Workspace* ws) {
  ws_ = ws;
  if (ws_) {
    SettingsChanged();
    TargetChanged();
  }
}

void MainWindow::SetTick(const char* path, bool on) {
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(menu_->find_item(path));
  if (!item) return;
  if (on) item->set();
  else item->clear();
}

void MainWindow::SetToolCommandsActive(bool on) {
  for (Fl_Callback* cb : kToolCommands) {
    const int i = menu_->find_index(cb);
    if (i < 0) continue;
    Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(&menu_->menu()[i]);
    if (on)
      item->activate();
    else
      item->deactivate();
  }
  for (int i = 0; i < toolbar_->children(); ++i) {
    Fl_Widget* b = toolbar_->child(i);
    for (Fl_Callback* cb : kToolCommands) {
      if (b->callback() != cb) continue;
      if (on)
        b->activate();
      else
        b->deactivate();
    }
  }
}

bool MainWindow::MessagePaneShown() const { return work_area_->Shown(messages_); }

void MainWindow::ShowMessagePane(bool show) {
  if (work_area_->Show(messages_, show) && ws_) ws_->docs().FocusEditor();
  SetTick(kMessagesItemPath, show);
}

void MainWindow::ShowDebugPane(bool show) {
  if (work_area_->Show(debug_, show) && ws_) ws_->docs().FocusEditor();
}

void MainWindow::flush() {
  if (MyEdi* e = ws_ ? ws_->Active() : nullptr) e->BeforeFlush();
  Fl_Double_Window::flush();
}

int MainWindow::handle(int event) {
  if (event == FL_FOCUS && ws_ && ws_->Active()) {
    ws_->docs().FocusEditor();
    if (Fl::focus()) return 1;
  }
  return Fl_Double_Window::handle(event);
}

// --- Documents ---

void MainWindow::DocumentAdded(MyEdi* e) {
  e->labeltype(LiteralLabel());
  e->SetFlushedByWindow(true);
  tabs_->add(e);
  tabs_->value(e);
}

void MainWindow::DocumentRemoved(MyEdi* e) {
  if (tabs_->find(e) < tabs_->children()) tabs_->remove(e);
  tabs_->show();
}

void MainWindow::SetTitle(const MyEdi* e) {
  std::string title = kTitle;
  if (!project_name_.empty()) title += "[" + project_name_ + "]" + (e ? " " : "");
  if (e) title += e->FPath;
  copy_label(title.c_str());
}

void MainWindow::DocumentActivated(MyEdi* e) {
  if (tabs_->value() != e) tabs_->value(e);
  SetTitle(e);
  e->labelcolor(24);
  tabs_->labelcolor(e->GetFlag(EF_MODIFIED) ? FL_RED : FL_BLACK);
  SetTick(SYNTAX_ITEM_PATH, e->GetFlag(EF_HIGHLIGHT));
  tabs_->redraw();
  StatusNote("");  // it spoke of the document before
}

// The selected tab's label shows the active document's modified flag. Only a change of
// the colour redraws the tab group: an ordinary keystroke repaints no more than the
// lines the display and the style upkeep ask for.
void MainWindow::DocumentStateChanged(MyEdi* e) {
  if (!ws_ || e != ws_->Active()) return;
  const Fl_Color colour = e->GetFlag(EF_MODIFIED) ? FL_RED : FL_BLACK;
  if (tabs_->labelcolor() != colour) {
    tabs_->labelcolor(colour);
    tabs_->redraw();
  }
  SetTick(SYNTAX_ITEM_PATH, e->GetFlag(EF_HIGHLIGHT));
}

// The status fields show the cursor of the document that reports it.
void MainWindow::CursorMoved(MyEdi*, int line, int col) {
  char text[32];
  snprintf(text, sizeof text, "%d", line);
  line_->value(text);
  snprintf(text, sizeof text, "%d", col + 1);
  column_->value(text);
}

void MainWindow::StatusNote(const std::string& text) {
  if (text == note_text_) return;
  note_text_ = text;
  note_->copy_label(text.c_str());
  if (text.empty() == !note_->visible()) {
    note_->redraw();
    return;
  }
  if (text.empty()) note_->hide();
  else note_->show();
  static_cast<Fl_Flex*>(status_bar_)->layout();
  status_bar_->redraw();
}

void MainWindow::WorkProgress(const std::string& what, double fraction) {
  // The bar stands in the tool's status text while it shows: it names the work itself.
  if (what.empty()) {
    if (!progress_->visible()) return;
    progress_->hide();
    tool_status_->show();
    static_cast<Fl_Flex*>(status_bar_)->layout();
    status_bar_->redraw();
    return;
  }
  char percent[16];
  snprintf(percent, sizeof percent, " %d %%", static_cast<int>(fraction * 100));
  // Once all is done that Escape could stop, only the rest of the work remains.
  const std::string text = what + percent + (fraction < 1 ? " \xE2\x80\x93 Esc bricht ab" : "");
  if (text != progress_text_) {
    progress_text_ = text;
    progress_->copy_label(text.c_str());
  }
  progress_->value(static_cast<float>(fraction));
  if (!progress_->visible()) {
    progress_->show();
    tool_status_->hide();
    static_cast<Fl_Flex*>(status_bar_)->layout();
    status_bar_->redraw();
  }
  progress_->redraw();
}

// The editor's context menu: the clipboard, and what the debugger does with the place
// clicked (greyed without a session that stands).
bool MainWindow::EditorContextMenu(MyEdi*) {
  const bool standing = ws_ && ws_->debugger().Active() && !ws_->debugger().Running();
  struct Item {
    const char* label;
    Fl_Callback* verb;
    bool active;
  } const items[] = {{"Kopieren", cb_Kopieren, true},
                     {"Einf\xC3\xBCgen", cb_Einf, true},
                     {"Beobachten", cb_DebugWatch, standing},
                     {"Haltepunkt", cb_DebugBreakpoint, true},
                     {"Bis Cursor", cb_DebugRunToCursor, standing}};
  std::vector<PopupItem> menu;
  for (const Item& it : items) menu.push_back({it.label, it.active});
  const int chosen = dlg_popup(menu);
  if (chosen >= 0 && chosen < static_cast<int>(sizeof items / sizeof items[0]) && items[chosen].active)
    items[chosen].verb(nullptr, nullptr);
  return true;
}

// --- Settings ---

void MainWindow::SelectionCost(MyEdi*, const std::string& text) {
  if (cost_status_->label() && text == cost_status_->label()) return;
  cost_status_->copy_label(text.c_str());
  int w = 0, h = 0;
  if (!text.empty()) cost_status_->measure_label(w, h);
  Fl_Flex* bar = static_cast<Fl_Flex*>(status_bar_);
  bar->fixed(cost_status_, text.empty() ? 0 : w + 16);
  bar->layout();
  bar->redraw();
}

void MainWindow::SettingsChanged() {
  if (!ws_) return;
  SetTick(LINENUMBERS_ITEM_PATH, ws_->session().LineNumbers());
  SetTick(SAVE_BEFORE_BUILD_ITEM_PATH, ws_->session().SaveBeforeBuild());
  SetTick(WRAP_SEARCH_ITEM_PATH, ws_->session().WrapSearch());
  SetTick(STOP_AT_MAIN_ITEM_PATH, ws_->session().StopAtMain());
  SetTick(AUTO_INDENT_ITEM_PATH, ws_->session().EditorOn(Session::kAutoIndent));
  SetTick(COST_COLUMN_ITEM_PATH, ws_->session().EditorOn(Session::kCostColumn));
  SetTick(ASM_UPPER_ITEM_PATH, ws_->session().EditorOn(Session::kAsmUpper));
}

// The debugger's time goes by the target's clock.
void MainWindow::TargetChanged() {
  if (!ws_) return;
  debug_->SetClock(CycleClockHz(ws_->target().Current()));
}

void MainWindow::RecentFilesChanged(const std::vector<std::string>& files) {
  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(menu_->find_item(kRecentPath));
  if (!item) return;
  recent_labels_.clear();
  for (const std::string& p : files) recent_labels_.push_back(MenuItemLiteral(p));
  for (Fl_Menu_Item& it : recent_items_) it = Fl_Menu_Item{};
  for (size_t i = 0; i < recent_labels_.size() && i < RECENT_MAX; ++i) {
    recent_items_[i].label(recent_labels_[i].c_str());
    recent_items_[i].callback(cb_LetzteDatei, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    recent_items_[i].labelsize(14);
  }
  if (files.empty()) {
    item->flags = FL_MENU_INACTIVE;
    item->user_data(nullptr);
  } else {
    item->flags = FL_SUBMENU_POINTER;
    item->user_data(recent_items_);
  }
}

void MainWindow::RestoreLayout() {
  if (ws_) ShowMessagePane(::RestoreLayout(this, work_area_, ws_->session().store()));
}

void MainWindow::KeepLayout() {
  if (ws_) ::KeepLayout(this, work_area_, ws_->session().store());
}

// --- The project ---

void MainWindow::ProjectChanged(const std::string& name) {
  project_name_ = name;
  const int i = menu_->find_index(cb_ProjektSchliessen);
  if (i >= 0) {
    Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(&menu_->menu()[i]);
    if (name.empty())
      item->deactivate();
    else
      item->activate();
  }
  SetTitle(ws_ ? ws_->Active() : nullptr);
}

// --- The tool job ---

void MainWindow::ToolRunning(const std::string& what) {
  const bool running = !what.empty();
  if (running) ShowMessagePane(true);
  messages_->SetRunning(running);
  SetToolCommandsActive(!running);
  tool_status_text_ = running ? what + " läuft \xE2\x80\x93 Abbrechen mit Strg+Pause" : "";
  tool_status_->label(tool_status_text_.c_str());
  tool_status_->redraw();
}

void MainWindow::ToolOutputBegin(const std::string& title) { messages_->Begin(title); }

void MainWindow::ToolOutputLine(const std::string& text, char kind) { messages_->Add(text, kind); }

void MainWindow::ToolOutputEnd() {
  messages_->Flush();
  messages_->SetRunning(false);
}

void MainWindow::ToolLineChosen(size_t line) { messages_->ShowLine(line); }

// --- The debugger ---

void MainWindow::DebugShown(bool show) { ShowDebugPane(show); }

void MainWindow::DebugCleared() { debug_->Clear(); }

void MainWindow::DebugState(const CpuState& s) { debug_->Show(s); }

void MainWindow::DebugViews(const DebugModel& m) { debug_->ShowViews(m); }

void MainWindow::DebugMessage(const std::string& text, bool fault) { debug_->SetMessage(text, fault); }

void MainWindow::DebugModeChanged(DebugMode m) {
  debug_->SetMode(m == kDebugRunning   ? DebugPane::kRunning
                  : m == kDebugStopped ? DebugPane::kStopped
                                       : DebugPane::kIdle);
}

// --- The window's own handlers ---

void MainWindow::cb_win_app(Fl_Widget*, void*) {}

void MainWindow::cb_tbs(Fl_Widget*, void*) {
  MainWindow* win = the_window;
  Workspace* ws = win ? win->workspace() : nullptr;
  if (ws && win->tabs()->value()) ws->docs().Activate(static_cast<MyEdi*>(win->tabs()->value()));
}
