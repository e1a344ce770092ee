// The main window's layout over a matrix of states (message pane shown or hidden, debug
// pane shown or hidden, line numbers on or off, the window at its smallest, its first
// size and 2000 x 1300, and after dragging the borders): every visible widget lies inside
// its parent and the window, siblings do not overlap (tabs aside), the editor ends where
// the panes begin, and after Ctrl+G to the last line, F8 and a debugger stop the cursor's
// line is drawn whole inside the editor, which has the keyboard. Also what is kept
// between runs, and where the keyboard goes after dialogs and panes.
#include <FL/Fl.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/EdiTbar.h"
#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/debugpane.h"
#include "app/layout.h"
#include "app/msgpane.h"
#include "commands/jump_commands.h"
#include "commands/search_commands.h"
#include "commands/settings_commands.h"
#include "commands/tool_commands.h"
#include "services/settings.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "app/window_commands.h"
#include "support/gui.h"

namespace {

const std::string kData = std::string(QW_SOURCE_DIR) + "/tests/data/";

std::string Name(const Fl_Widget* w) {
  std::string n = typeid(*w).name();
  if (w->label() && *w->label()) n += " \"" + std::string(w->label()) + "\"";
  return n + " " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " +
         std::to_string(w->w()) + "x" + std::to_string(w->h());
}

bool Inside(const Fl_Widget* c, int x, int y, int w, int h) {
  return c->x() >= x && c->y() >= y && c->x() + c->w() <= x + w && c->y() + c->h() <= y + h;
}

bool Overlap(const Fl_Widget* a, const Fl_Widget* b) {
  return a->x() < b->x() + b->w() && b->x() < a->x() + a->w() && a->y() < b->y() + b->h() &&
         b->y() < a->y() + a->h();
}

// Every visible widget under `g` inside its parent and the window; visible siblings apart
// (the tabs' editors lie on each other, and a scroll's content runs under its scroll
// bars and past its edges, which it clips: `clipped` for what lies inside one).
void CheckTree(const Fl_Group* g, std::vector<std::string>& out, bool clipped = false) {
  const bool scroll = dynamic_cast<const Fl_Scroll*>(g) != nullptr;
  const bool tabs = dynamic_cast<const Fl_Tabs*>(g) != nullptr;
  // Children of a window have the window's coordinates.
  const int gx = g->as_window() ? 0 : g->x(), gy = g->as_window() ? 0 : g->y();
  std::vector<const Fl_Widget*> shown;
  for (int i = 0; i < g->children(); ++i) {
    const Fl_Widget* c = g->child(i);
    if (!c->visible()) continue;
    shown.push_back(c);
    const bool content = clipped || (scroll && !dynamic_cast<const Fl_Scrollbar*>(c));
    if (!content && !Inside(c, gx, gy, g->w(), g->h()))
      out.push_back(Name(c) + " outside its parent " + Name(g));
    if (!content && !Inside(c, 0, 0, Win()->w(), Win()->h()))
      out.push_back(Name(c) + " outside the window");
    if (c->as_group()) CheckTree(c->as_group(), out, content);
  }
  if (tabs || scroll) return;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (Overlap(shown[i], shown[j])) out.push_back(Name(shown[i]) + " overlaps " + Name(shown[j]));
}

// The tabs, the editor and the panes meet edge to edge.
void CheckWorkArea(std::vector<std::string>& out) {
  auto want = [&](const char* what, int got, int expected) {
    if (got != expected)
      out.push_back(std::string(what) + ": " + std::to_string(got) + ", not " + std::to_string(expected));
  };
  const bool message = Win()->MessagePaneShown();
  DebugPane* debug = Win()->debug_pane();
  const bool debugging = debug && debug->parent() == Win()->work_area();
  want("editor's bottom at the tabs' bottom", Active()->y() + Active()->h(), Tabs()->y() + Tabs()->h());
  want("editor's right at the tabs' right", Active()->x() + Active()->w(), Tabs()->x() + Tabs()->w());
  want("tabs' bottom", Tabs()->y() + Tabs()->h(), message ? Win()->messages()->y() : Win()->work_area()->y() + Win()->work_area()->h());
  want("tabs' right", Tabs()->x() + Tabs()->w(), debugging ? debug->x() : Win()->work_area()->x() + Win()->work_area()->w());
  if (message) want("message pane's right", Win()->messages()->x() + Win()->messages()->w(), Tabs()->x() + Tabs()->w());
  if (debugging) want("debug pane's bottom", debug->y() + debug->h(), Win()->work_area()->y() + Win()->work_area()->h());
  // The tab row holds a whole label.
  fl_font(Active()->labelfont(), Active()->labelsize());
  if (Active()->y() - Tabs()->y() < fl_height() + 4) out.push_back("tab row too low for its label");
}

void Key(int key, int state = 0) {
  PressShortcut(key, state);
  Pump(0.02);
}

// The cursor's line is drawn whole in the editor, and the editor has the keyboard.
void CheckCursor(const char* after, std::vector<std::string>& out) {
  if (!Active()->LineInView(Active()->insert_position())) out.push_back(std::string("after ") + after + ": cursor line not in view");
  if (Fl::focus() != Active()) out.push_back(std::string("after ") + after + ": the editor lost the keyboard");
}

// Drags the border at (x, y) by (dx, dy) as the mouse does.
void Drag(int x, int y, int dx, int dy) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_state = FL_BUTTON1;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Win()->work_area()->handle(FL_PUSH);
  for (int step = 1; step <= 4; ++step) {
    Fl::e_x = x + dx * step / 4;
    Fl::e_y = y + dy * step / 4;
    Win()->work_area()->handle(FL_DRAG);
  }
  Fl::e_state = 0;
  Win()->work_area()->handle(FL_RELEASE);
  Pump(0.05);
}

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "\tmov a,#" + std::to_string(i % 256) + " ; Zeile " + std::to_string(i) + "\n";
  return s;
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  // The window's first size on this screen.
  static Rect FirstSize() {
    int X, Y, W, H;
    Fl::screen_work_area(X, Y, W, H);
    return FirstWindowPlace({X, Y, W, H}, kWindowMinW, kWindowMinH);
  }
  void Size(int w, int h) {
    Win()->size(w, h);
    Pump(0.1);
  }
  // Problems of the window as it is, named after `state`.
  std::string Problems(const std::string& state) {
    std::vector<std::string> out;
    CheckTree(Win(), out);
    CheckWorkArea(out);
    std::string all;
    for (const std::string& p : out) all += state + ": " + p + "\n";
    return all;
  }
  TempDir tmp{"qw-layout"};
};

}  // namespace

TEST_F(Layout, EveryStateFitsTogether) {
  const int kLines = 300;
  MyEdi* e = OpenTab(tmp / "f.asm", Lines(kLines));
  ASSERT_NE(e, nullptr);
  // A place near the end for F8, from a tool that says so.
  ToolOrder tool;
  tool.name = "Make";
  tool.steps.resize(1);
  tool.steps[0].line = "echo 'f.asm:" + std::to_string(kLines - 1) + ": error 1: so nicht' >&2";
  ASSERT_TRUE(Ws().job().Launch(tool, tmp.path()));
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 10));
  ASSERT_EQ(Ws().job().Log().PlaceCount(), 1u);
  const Rect first = FirstSize();
  struct WindowSize {
    const char* name;
    int w, h;
  } sizes[] = {{"smallest", kWindowMinW, kWindowMinH}, {"first", first.w, first.h}, {"large", 2000, 1300}};
  ASSERT_GE(Fl::w(), 2000) << "the test screen must hold the large window";
  ASSERT_GE(Fl::h(), 1300) << "the test screen must hold the large window";
  std::string problems;
  for (const WindowSize& size : sizes)
    for (int message = 0; message < 2; ++message)
      for (int debug = 0; debug < 2; ++debug)
        for (int numbers = 0; numbers < 2; ++numbers) {
          const std::string state = std::string(size.name) + (message ? ", messages" : "") +
                                    (debug ? ", debug pane" : "") + (numbers ? ", line numbers" : "");
          Size(size.w, size.h);
          Win()->ShowMessagePane(message);
          Win()->ShowDebugPane(debug);
          Ws().SetLineNumbers(numbers);
          Pump(0.05);
          problems += Problems(state);

          std::vector<std::string> cursor;
          e->insert_position(0);
          e->show_insert_position();
          FakeDialogs dialogs;
          dialogs.inputs.push_back("999999");  // past the end: the last line
          Key('g', FL_CTRL);
          CheckCursor("Ctrl+G", cursor);
          e->insert_position(0);
          e->show_insert_position();
          Key(FL_F + 8);
          CheckCursor("F8", cursor);
          if (e->LineOf(e->insert_position()) != kLines - 1) cursor.push_back("F8 went elsewhere");
          for (const std::string& c : cursor) problems += state + ": " + c + "\n";
        }
  EXPECT_EQ(problems, "");
}

TEST_F(Layout, BordersDraggedKeepTheirPlaceAndTheEditorTakesNewHeight) {
  ASSERT_NE(OpenTab(tmp / "f.asm", Lines(100)), nullptr);
  Size(kWindowMinW + 200, kWindowMinH + 100);
  Win()->ShowDebugPane(true);
  Pump(0.05);
  const int pane_h = Win()->messages()->h(), debug_w = Win()->debug_pane()->w();
  // The border above the message pane 80 pixels up, the one left of the debug pane 60
  // pixels left.
  Drag(Win()->messages()->x() + 50, Win()->messages()->y(), 0, -80);
  EXPECT_EQ(Win()->messages()->h(), pane_h + 80);
  Drag(Win()->debug_pane()->x(), Win()->debug_pane()->y() + 50, -60, 0);
  EXPECT_EQ(Win()->debug_pane()->w(), debug_w + 60);
  EXPECT_EQ(Problems("after the drags"), "");

  // More height goes to the editor; the panes keep what was dragged, also after they
  // were hidden and shown again.
  const int tabs_h = Tabs()->h();
  Size(kWindowMinW + 400, kWindowMinH + 300);
  EXPECT_EQ(Tabs()->h(), tabs_h + 200);
  EXPECT_EQ(Win()->messages()->h(), pane_h + 80);
  EXPECT_EQ(Win()->debug_pane()->w(), debug_w + 60);
  Win()->ShowMessagePane(false);
  Win()->ShowDebugPane(false);
  EXPECT_EQ(Problems("panes hidden"), "");
  Win()->ShowDebugPane(true);
  Win()->ShowMessagePane(true);
  EXPECT_EQ(Win()->messages()->h(), pane_h + 80);
  EXPECT_EQ(Win()->debug_pane()->w(), debug_w + 60);
  // At the smallest size the tabs keep their minimum and the pane gives way.
  Size(kWindowMinW, kWindowMinH);
  EXPECT_GE(Tabs()->h(), Win()->work_area()->Minimum().tabs_h);
  EXPECT_EQ(Problems("smallest after the drags"), "");
  // Back to a larger window, the pane has its dragged height again.
  Size(kWindowMinW + 400, kWindowMinH + 300);
  EXPECT_EQ(Win()->messages()->h(), pane_h + 80);
}

TEST_F(Layout, DebugPaneShowsItsValuesWholeAboveTheViews) {
  Size(kWindowMinW, kWindowMinH);
  ASSERT_NE(OpenTab(tmp / "f.asm", Lines(10)), nullptr);
  Win()->ShowDebugPane(true);
  DebugPane* p = Win()->debug_pane();
  CpuState s;
  s.psw = 0xFF;
  p->Show(s);
  Pump(0.05);
  EXPECT_EQ(Problems("debug pane"), "");
  // In the smallest window the source keeps half the area; the values show their whole
  // height (no vertical scroll bar) and scroll sideways, and the views below them keep
  // room for ten rows.
  Fl_Scroll* values = p->Values();
  const WorkArea* area = Win()->work_area();
  EXPECT_GE(Tabs()->w(), area->w() / 2);
  EXPECT_FALSE(values->scrollbar.visible()) << "the values of a 600-pixel window fit";
  EXPECT_GE(p->Views()->h(), 10 * 16 + 40);
  // A window wide enough shows the pane at its full width, the values whole.
  Size(kWindowMinW + 600, kWindowMinH);
  EXPECT_EQ(p->w(), DebugPane::Width());
  EXPECT_FALSE(values->hscrollbar.visible()) << "the values fit beside a wide enough window's source";
  EXPECT_EQ(Problems("debug pane in a wider window"), "");
  Size(kWindowMinW, kWindowMinH);
  EXPECT_EQ(p->Views()->y() + p->Views()->h() + 6, p->y() + p->h());
  // The views' row of tabs holds a whole label at every size of the pane.
  for (int h : {static_cast<int>(kWindowMinH), kWindowMinH + 500}) {
    Size(kWindowMinW, h);
    const int row = p->ViewGroup(DebugPane::kWatchView)->y() - p->Views()->y();
    EXPECT_GE(row, fl_height(FL_HELVETICA, p->Views()->labelsize()) + 4) << h;
    EXPECT_LE(row, 30) << h;
  }
  Size(kWindowMinW, kWindowMinH);
  // Every flag's text fits its box.
  for (int i = 0; i < 8; ++i) {
    const Fl_Box* f = p->Flag(i);
    fl_font(f->labelfont(), f->labelsize());
    EXPECT_LE(fl_width(f->label()), f->w()) << f->label();
  }
  // Buttons and message stay inside the pane, with room for two lines of message.
  for (int b = 0; b < DebugPane::kButtonCount; ++b)
    EXPECT_TRUE(Inside(p->button(static_cast<DebugPane::Button>(b)), p->x(), p->y(), p->w(), p->h()));
  EXPECT_GE(p->Message()->h(), 2 * fl_height(FL_HELVETICA, p->Message()->labelsize()));
  // Hiding the message pane leaves the debug pane whole and where it was.
  const int x = p->x();
  Win()->ShowMessagePane(false);
  EXPECT_EQ(p->x(), x);
  EXPECT_EQ(p->y() + p->h(), Win()->work_area()->y() + Win()->work_area()->h());
  EXPECT_EQ(Problems("message pane hidden while debugging"), "");
}

TEST_F(Layout, DebuggerStopShowsThePcLineAndGivesTheEditorTheKeyboard) {
  // The fixture's program after 150 lines of comment: its lines lie far below the view.
  const int kShift = 150;
  std::string text;
  for (int i = 0; i < kShift; ++i) text += "; Vorspann\n";
  text += ReadFile(kData + "dbg_map.asm");
  WriteFile(tmp / "dbg_map.inc", ReadFile(kData + "dbg_map.inc"));
  MyEdi* e = OpenTab(tmp / "dbg_map.asm", text);
  ASSERT_NE(e, nullptr);
  Size(kWindowMinW, kWindowMinH);
  cb_Uebersetzen(nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !Ws().job().Running(); }, 120));
  ASSERT_TRUE(FileExists(tmp / "dbg_map.ihx")) << ReadFile(tmp / "dbg_map.log");
  e->insert_position(0);
  e->show_insert_position();
  FakeDialogs dialogs;
  Key(FL_F + 5);
  ASSERT_TRUE(Ws().debugger().Active());
  ASSERT_TRUE(PumpUntil([&] { return Ws().debugger().PcLine(e) == kShift + 4; }, 30));
  Pump(0.05);
  std::vector<std::string> out;
  CheckCursor("the first stop", out);
  if (e->Marks(MARKS_FRAME).empty() || !e->LineInView(e->Marks(MARKS_FRAME)[0].pos))
    out.push_back("the first stop: PC line not in view");
  // A step with the message pane hidden, from the keyboard and from the pane's button.
  Win()->ShowMessagePane(false);
  Key(FL_F + 11);
  EXPECT_TRUE(PumpUntil([&] { return Ws().debugger().PcLine(e) == kShift + 12; }, 30));
  CheckCursor("F11", out);
  Win()->debug_pane()->button(DebugPane::kStep)->do_callback();
  EXPECT_TRUE(PumpUntil([&] { return Ws().debugger().PcLine(e) == kShift + 13; }, 30));
  CheckCursor("Schritt", out);
  std::string all;
  for (const std::string& p : out) all += p + "\n";
  EXPECT_EQ(all, "");
  EXPECT_EQ(Problems("debugging"), "");
  Ws().debugger().Quit();
  PumpUntil([] { return !Ws().debugger().Active(); }, 10);
}

TEST_F(Layout, KeyboardGoesBackToTheEditor) {
  MyEdi* e = OpenTab(tmp / "f.asm", Lines(50));
  ASSERT_NE(e, nullptr);
  Pump();
  // No button of the window and not the tab strip takes the keyboard from the editor.
  std::vector<Fl_Widget*> never = {Tabs(), Win()->messages()->StopButton()};
  for (int i = 0; i < Win()->toolbar()->children(); ++i) never.push_back(Win()->toolbar()->child(i));
  for (int b = 0; b < DebugPane::kButtonCount; ++b)
    never.push_back(Win()->debug_pane()->button(static_cast<DebugPane::Button>(b)));
  for (Fl_Widget* w : never) EXPECT_FALSE(w->visible_focus()) << Name(w);

  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a message", [] { FakeDialogs d; dlg_message("Hallo"); }},
      {"a question", [] { FakeDialogs d; dlg_choice("Ja?", "Nein", "Ja", nullptr); }},
      {"Zu Zeile", [] { FakeDialogs d; d.inputs.push_back("40"); cb_ZuZeile(nullptr, nullptr); }},
      {"Suchen, not found", [] { FakeDialogs d; d.inputs.push_back("gibtsnicht"); cb_such(nullptr, nullptr); }},
      {"the window gets the keyboard back", [] { Win()->take_focus(); }},
      {"the message pane hidden while it had the keyboard",
       [] {
         Win()->ShowMessagePane(true);
         Win()->messages()->Display()->take_focus();
         Win()->ShowMessagePane(false);
       }},
      {"Meldungen from the menu", [] { cb_Meldungen(nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fl::focus(nullptr);  // the keyboard went away, as it does to a dialog
    c.act();
    EXPECT_EQ(Fl::focus(), e);
    EXPECT_TRUE(e->LineInView(e->insert_position()));
  }
}

TEST_F(Layout, WindowAndPanesAreKeptAndAKeptSizeIsMadeToFit) {
  TempDir cfg{"qw-cfg"};
  Ws().session().store().SetFolder(cfg.path());
  int X, Y, W, H;
  Fl::screen_work_area(X, Y, W, H);

  // Nothing kept: two thirds of the screen, in its middle.
  Win()->RestoreLayout();
  EXPECT_EQ(Win()->w(), std::max<int>(kWindowMinW, W * 2 / 3));
  EXPECT_EQ(Win()->h(), std::max<int>(kWindowMinH, H * 2 / 3));
  EXPECT_TRUE(Win()->MessagePaneShown());

  // A kept size larger than the screen comes back no larger than the screen, on it.
  Ws().session().store().SaveWindowGeometry({0, 0, 70000, 70000});
  Win()->RestoreLayout();
  EXPECT_LE(Win()->w(), W);
  EXPECT_LE(Win()->h(), H);
  EXPECT_GE(Win()->x(), X);
  EXPECT_GE(Win()->y(), Y);
  Ws().session().store().SaveWindowGeometry({-5000, 9000, 900, 700});
  Win()->RestoreLayout();
  EXPECT_EQ(Win()->w(), 900);
  EXPECT_EQ(Win()->h(), 700);
  EXPECT_TRUE(Win()->x() >= X && Win()->x() + 900 <= X + W) << Win()->x();
  EXPECT_TRUE(Win()->y() >= Y && Win()->y() + 700 <= Y + H) << Win()->y();
  Pump(0.1);

  // The panes: hidden message pane, dragged heights and widths.
  PaneSizes s = Win()->work_area()->Sizes();
  s.message_h = 222;
  s.debug_w = 333;
  Win()->work_area()->SetSizes(s);
  Win()->ShowMessagePane(false);
  Win()->KeepLayout();
  Win()->work_area()->SetSizes(WorkArea::Defaults());
  Win()->ShowMessagePane(true);
  Win()->RestoreLayout();
  EXPECT_FALSE(Win()->MessagePaneShown());
  EXPECT_FALSE(Menu()->find_item("&Einstellungen/&Meldungen")->value()) << "the tick follows the pane";
  EXPECT_EQ(Win()->work_area()->Sizes().message_h, 222);
  EXPECT_EQ(Win()->work_area()->Sizes().debug_w, 333);
  Win()->ShowMessagePane(true);
  EXPECT_EQ(Win()->messages()->h(), 222);
  Ws().session().store().SetFolder("");
}
