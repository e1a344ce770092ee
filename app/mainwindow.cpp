// The main window: its widget tree on the layout of app/layout.h, the message pane as the
// tool commands see it, and the window's own handling of Escape, closing and focus.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Pixmap.H>
#include <FL/filename.H>

#include <cstring>
#include <string>

#include "app/EdiTbar.h"
#include "app/app.h"
#include "app/msgpane.h"
#include "editor/MyEdi.h"
#include "commands/commands.h"
#include "commands/tool_commands.h"
#include "app/debug_ui.h"
#include "app/debugpane.h"
#include "app/keys.h"
#include "app/layout.h"
#include "editor/dialogs.h"
#include "app/menu.h"

MsgPane* msgpane = nullptr;
Fl_Box* tool_status = nullptr;

namespace {

const char* const kMessagesItemPath = "&Einstellungen/&Meldungen";

// The menu items and tool-bar buttons that start a tool.
Fl_Callback* const kToolCommands[] = {cb_Uebersetzen, cb_Make, cb_Clean, cb_Download, cb_Shell};

void SetToolCommandsActive(bool on) {
  for (Fl_Callback* cb : kToolCommands) {
    const int i = mmenu->find_index(cb);
    if (i < 0) continue;
    Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(&mmenu->menu()[i]);
    if (on)
      item->activate();
    else
      item->deactivate();
  }
  for (int i = 0; i < etb->children(); ++i) {
    Fl_Widget* b = etb->child(i);
    for (Fl_Callback* cb : kToolCommands) {
      if (b->callback() != cb) continue;
      if (on)
        b->activate();
      else
        b->deactivate();
    }
  }
}

// The message pane as the tool commands see it.
class PaneView : public ToolView {
 public:
  void Begin(const std::string& title, const std::string& folder) override {
    msgpane->Begin(title, folder);
  }
  void Step(const RunStep& step) override { msgpane->Step(step); }
  void Line(RunStream stream, const std::string& text) override { msgpane->Line(stream, text); }
  void StepEnd(const RunResult& r) override { msgpane->StepEnd(r); }
  void Finish(const RunResult& r) override { msgpane->Finish(r); }
  void Running(const std::string& what) override {
    const bool running = !what.empty();
    if (running) ShowMessagePane(true);
    msgpane->SetRunning(running);
    SetToolCommandsActive(!running);
    status_ = running ? what + " läuft \xE2\x80\x93 Abbrechen mit Strg+Pause" : "";
    tool_status->label(status_.c_str());
    tool_status->redraw();
  }
  size_t PlaceCount() const override { return msgpane->PlaceCount(); }
  const MsgPlace& Place(size_t i) const override { return msgpane->Place(i); }

 private:
  std::string status_;
};

PaneView pane_view;

}  // namespace

bool MessagePaneShown() { return work_area && work_area->Shown(msgpane); }

void ShowMessagePane(bool show) {
  if (!work_area) return;
  work_area->Show(msgpane, show);
  Fl_Menu_Item* item = mmenu ? const_cast<Fl_Menu_Item*>(mmenu->find_item(kMessagesItemPath)) : nullptr;
  if (!item) return;
  if (show)
    item->set();
  else
    item->clear();
}

void cb_Meldungen(Fl_Widget*, void*) {
  ShowMessagePane(!MessagePaneShown());
  FocusEditor();
}

// Neither Escape nor the window manager's close request closes the main window:
// the program ends only through "&Beenden". Escape in the message pane while no tool
// runs hides the pane.
void cb_win_app(Fl_Widget*, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    if (Fl::focus() && msgpane && msgpane->contains(Fl::focus()) && !ToolRunning())
      ShowMessagePane(false);
    return;
  }
}

// The tool-bar images live for the whole run.
static Fl_Pixmap** images;

namespace {

// The main window lets the active editor bring its layout up to date before it draws
// (keys report only the lines they changed, MyEdi::HandleKey), and when it gets the
// keyboard back, after a dialog or from another program, hands it to the active editor
// rather than to the first widget that would take it.
class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int W, int H, const char* title) : Fl_Double_Window(W, H, title) {}
  void flush() override {
    if (ae) ae->BeforeFlush();
    Fl_Double_Window::flush();
  }
  int handle(int event) override {
    if (event == FL_FOCUS && ae) {
      FocusEditor();
      if (Fl::focus()) return 1;
    }
    return Fl_Double_Window::handle(event);
  }
};

constexpr int kMenuH = 25, kStatusH = 28, kToolbarW = 33;

// The status bar: "Zeile:" and "Spalte:" with their fields (each label drawn in the
// room left before its field), then what tool runs.
Fl_Flex* BuildStatusBar(int W) {
  Fl_Flex* bar = new Fl_Flex(0, 0, W, kStatusH, Fl_Flex::ROW);
  bar->margin(4, 4, 4, 4);
  bar->fixed(new Fl_Box(0, 0, 48, 0), 48);
  // The fields are wide enough for any line or column number (up to ten digits).
  foZeile = new Fl_Output(0, 0, 100, 0, "Zeile:");
  foZeile->value("0001");
  bar->fixed(foZeile, 100);
  bar->fixed(new Fl_Box(0, 0, 64, 0), 64);
  foSpalte = new Fl_Output(0, 0, 100, 0, "Spalte:");
  foSpalte->value("001");
  bar->fixed(foSpalte, 100);
  bar->fixed(new Fl_Box(0, 0, 10, 0), 10);
  tool_status = new Fl_Box(0, 0, 0, 0);
  tool_status->box(FL_FLAT_BOX);
  tool_status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  bar->end();
  return bar;
}

}  // namespace

void BuildMainWindow() {
  SetGermanToolkitTexts();
  images = CreateToolbarImages();
  const int W = kWindowMinW, H = kWindowMinH;

  win_app = new MainWindow(W, H, "Quarzwerk - ");
  win_app->labelsize(18);
  win_app->callback(cb_win_app);

  // Top to bottom: menu bar, tool bar beside the work area, status bar.
  Fl_Flex* root = new Fl_Flex(0, 0, W, H, Fl_Flex::COLUMN);
  mmenu = new Fl_Menu_Bar(0, 0, W, kMenuH);
  mmenu->labelsize(16);
  mmenu->menu(menu_mmenu);
  root->fixed(mmenu, kMenuH);

  Fl_Flex* body = new Fl_Flex(0, kMenuH, W, H - kMenuH - kStatusH, Fl_Flex::ROW);
  // The tool bar's frame holds only the bar, which keeps the height of its buttons.
  Fl_Group* frame = new Fl_Group(0, kMenuH, kToolbarW, body->h());
  frame->resizable(nullptr);
  etb = new EdiTbar(0, kMenuH, kToolbarW, body->h());
  etb->box(FL_NO_BOX);
  etb->color(FL_BACKGROUND_COLOR);
  etb->selection_color(FL_BACKGROUND_COLOR);
  etb->labeltype(FL_NORMAL_LABEL);
  etb->labelfont(0);
  etb->labelsize(14);
  etb->labelcolor(FL_FOREGROUND_COLOR);
  etb->align(Fl_Align(FL_ALIGN_CENTER));
  etb->when(FL_WHEN_RELEASE);
  AddToolbarButtons(etb, images);
  etb->end();
  frame->end();
  body->fixed(frame, kToolbarW);

  // The work area's children are made outside it; it takes the tabs at once and each
  // pane while it shows.
  Fl_Group::current(nullptr);
  tbs = new DocTabs(0, 0, W, H);
  tbs->box(FL_DOWN_FRAME);
  tbs->callback(cb_tbs);
  tbs->end();
  msgpane = new MsgPane(0, 0, W, 160);
  msgpane->hide();
  msgpane->StopButton()->callback([](Fl_Widget*, void*) { StopTool(); });
  msgpane->on_place = [](const MsgPlace&) {
    if (msgpane->CurrentPlace() >= 0) GoToPlace(static_cast<size_t>(msgpane->CurrentPlace()));
  };
  DebugPane* debug = CreateDebugPane();
  body->begin();
  work_area = new WorkArea(kToolbarW, kMenuH, W - kToolbarW, body->h(), tbs, msgpane, debug);
  body->end();
  ShowMessagePane(true);

  StatusGrp = BuildStatusBar(W);
  root->fixed(StatusGrp, kStatusH);
  root->end();
  win_app->resizable(root);
  win_app->end();
  root->layout();

  // Start directory; stays empty when it cannot be determined (for instance when its
  // absolute path does not fit).
  char cTitelBuf[280];
  strncpy(cTitelBuf, cTitel, sizeof cTitelBuf - 1);
  cTitelBuf[sizeof cTitelBuf - 1] = 0;
  SetStartDirectory();
  win_app->copy_label(cTitelBuf);

  // No largest size: the window may fill any screen.
  win_app->size_range(kWindowMinW, kWindowMinH, 0, 0, 0, 0, 0);
  SetToolView(&pane_view);
  InstallWindowKeys();
  SessionLayoutHooks(RestoreLayout, KeepLayout);
}
