#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Tile.H>
#include <FL/filename.H>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/EdiTbar.h"
#include "app/app.h"
#include "app/msgpane.h"
#include "editor/MyEdi.h"
#include "commands/commands.h"
#include "commands/tool_commands.h"
#include "app/debug_ui.h"
#include "editor/dialogs.h"
#include "app/menu.h"

Fl_Tile* work_tile = nullptr;
Fl_Tile* bottom_area = nullptr;
MsgPane* msgpane = nullptr;
Fl_Box* tool_status = nullptr;

namespace {

Fl_Box* tile_limits = nullptr;
int pane_height = 160;  // height of the bottom area when it is shown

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

// Keys that work anywhere in the window: F8 and Shift+F8 go to the next and previous
// message place, Ctrl+Pause stops the running tool.
int GlobalKeys(int event) {
  if (event != FL_SHORTCUT || !msgpane) return 0;
  const int key = Fl::event_key();
  const int mods = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  if (key == FL_F + 8 && (mods == 0 || mods == FL_SHIFT)) {
    if (mods == FL_SHIFT)
      msgpane->PrevPlace();
    else
      msgpane->NextPlace();
    return 1;
  }
  if (key == FL_Pause && mods == FL_CTRL) {
    StopTool();
    return 1;
  }
  return 0;
}

}  // namespace

bool MessagePaneShown() { return bottom_area && bottom_area->parent() == work_tile; }

void ShowMessagePane(bool show) {
  if (!work_tile || show == MessagePaneShown()) return;
  const int X = work_tile->x(), Y = work_tile->y(), W = work_tile->w(), H = work_tile->h();
  if (show) {
    const int h = std::max(40, std::min(pane_height, H - 80));
    tbs->resize(X, Y, W, H - h);
    bottom_area->resize(X, Y + H - h, W, h);
    work_tile->add(bottom_area);
    bottom_area->show();
  } else {
    pane_height = bottom_area->h();
    if (Fl::focus() && bottom_area->contains(Fl::focus()) && ae) ae->take_focus();
    work_tile->remove(bottom_area);
    bottom_area->hide();
    tbs->resize(X, Y, W, H);
  }
  tile_limits->resize(X, Y + 80, W, std::max(0, H - 80 - (show ? 40 : 0)));
  work_tile->init_sizes();
  work_tile->redraw();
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

// The main window lets the active editor bring its layout up to date before it draws:
// keys report only the lines they changed (MyEdi::HandleKey).
class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int W, int H, const char* title) : Fl_Double_Window(W, H, title) {
    MyEdi::CallsBeforeFlush = true;
  }
  void flush() override {
    if (ae) ae->BeforeFlush();
    Fl_Double_Window::flush();
  }
};

}  // namespace

void BuildMainWindow() {
  SetGermanToolkitTexts();
  images = CreateToolbarImages();

  win_app = new MainWindow(792, 593, "Quarzwerk - ");
  win_app->labelsize(18);
  win_app->callback(cb_win_app);

  mmenu = new Fl_Menu_Bar(0, 0, 940, 25);
  mmenu->labelsize(16);
  mmenu->menu(menu_mmenu);

  Fl_Group* frame = new Fl_Group(0, 25, 33, 532);
  etb = new EdiTbar(0, 25, 33, 532);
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

  // The tabs above, the message pane below, with a splitter between them; the invisible
  // limits box keeps at least 80 pixels of tabs and 40 of pane while dragging.
  work_tile = new Fl_Tile(33, 33, 757, 532);
  tile_limits = new Fl_Box(33, 33 + 80, 757, 532 - 80 - 40);
  tile_limits->hide();
  work_tile->resizable(tile_limits);
  tbs = new Fl_Tabs(33, 33, 757, 532 - pane_height);
  tbs->box(FL_DOWN_FRAME);
  tbs->callback(cb_tbs);

  // Start directory; stays empty when it cannot be determined (for instance when its
  // absolute path does not fit).
  char cTitelBuf[280];
  strncpy(cTitelBuf, cTitel, sizeof cTitelBuf - 1);
  cTitelBuf[sizeof cTitelBuf - 1] = 0;
  SetStartDirectory();
  win_app->copy_label(cTitelBuf);

  tbs->end();
  // The bottom area: the message pane, and room for another pane beside it (a second
  // child of this tile, to the right of the message pane).
  bottom_area = new Fl_Tile(33, 565 - pane_height, 757, pane_height);
  msgpane = new MsgPane(33, 565 - pane_height, 757, pane_height);
  msgpane->StopButton()->callback([](Fl_Widget*, void*) { StopTool(); });
  msgpane->on_place = [](const MsgPlace&) {
    if (msgpane->CurrentPlace() >= 0) GoToPlace(static_cast<size_t>(msgpane->CurrentPlace()));
  };
  bottom_area->end();
  work_tile->end();
  win_app->resizable(work_tile);
  SetToolView(&pane_view);
  Fl::add_handler(GlobalKeys);

  // The fields are wide enough for any line or column number (up to ten digits).
  StatusGrp = new Fl_Group(30, 565, 760, 28);
  foZeile = new Fl_Output(82, 569, 100, 20, "Zeile:");
  foZeile->value("0001");
  foSpalte = new Fl_Output(249, 569, 100, 20, "Spalte:");
  foSpalte->value("001");
  tool_status = new Fl_Box(360, 569, 420, 20);
  tool_status->box(FL_FLAT_BOX);
  tool_status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  StatusGrp->end();

  win_app->size_range(800, 600, 1600, 1200, 0, 0, 0);
  win_app->end();
  InstallDebugUi();
}
