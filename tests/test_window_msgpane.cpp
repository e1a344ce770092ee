// The message pane on the screen and under the real mouse and keyboard: errors drawn red
// and warnings brown by what they say, whatever their stream, places underlined; a click on a place opens it, Down and Enter
// walk and open, Escape presses "Abbrechen" while a tool runs.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/platform.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/msgpane.h"
#include "support/gui.h"
#include "support/x11.h"
#include "workspace/runlog.h"

namespace {

// Window rectangle of some text.
struct Box {
  int x, y, w, h;
};

class PaneWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr);
    ASSERT_TRUE(WaitForDisplay(10));
    win.reset(new Fl_Window(50, 50, 700, 260, "pane"));
    pane = new MsgPane(0, 0, 700, 260);
    win->end();
    // As the main window: Escape does not close it.
    win->callback([](Fl_Widget*, void*) {});
    win->show();
    // The run's lines reach the pane through its log, and a line the user selects goes
    // back to it, as the tool job passes them.
    pane->on_line = [this](size_t line, bool chosen) {
      const int place = log.SelectLine(line, chosen);
      if (place < 0) return;
      const MsgPlace& p = log.Place(static_cast<size_t>(place));
      opened.push_back(p.file + ":" + std::to_string(p.line));
    };
    log.Begin("/p");
    pane->Begin("Make");
    RunStep step;
    step.line = "make";
    for (const RunLog::Line& l : log.Step(step)) pane->Add(l.text, l.kind);   // line 0
    Line(RunStream::Out, "plain text on standard output");                   // 1
    Line(RunStream::Err, "plain text on standard error");                    // 2
    Line(RunStream::Out, "p.c:1: error 1: a place on standard output");      // 3
    Line(RunStream::Err, "q.c:2: warning 3: a place on standard error");     // 4
    pane->Flush();
    PumpUntil([&] { return !win->damage() && pane->visible_r(); }, 2);
    Pump(0.3);
  }

  void Line(RunStream stream, const std::string& text) { pane->Add(text, log.Add(stream, text)); }

  // Window rectangle of the text of display line `line`.
  Box TextOf(int line) {
    Fl_Text_Buffer* b = pane->TextBuffer();
    const int start = b->skip_lines(0, line);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, xn = 0, yn = 0;
    EXPECT_TRUE(pane->Display()->position_to_xy(start, &x0, &y0));
    pane->Display()->position_to_xy(b->line_end(start), &x1, &y1);
    pane->Display()->position_to_xy(b->skip_lines(start, 1), &xn, &yn);
    return {x0, y0, x1 - x0, yn - y0};
  }

  void Click(int line) {
    Box b = TextOf(line);
    Xdo("mousemove --window " + std::to_string(fl_xid(win.get())) + " " + std::to_string(b.x + b.w / 2) +
        " " + std::to_string(b.y + b.h / 2) + " click 1");
    Pump(0.3);
  }

  void Key(const std::string& key) {
    Xdo("windowfocus --sync " + std::to_string(fl_xid(win.get())));
    Xdo("key " + key);
    Pump(0.3);
  }

  std::string Selected() { return SelectedText(pane->TextBuffer()); }

  std::unique_ptr<Fl_Window> win;
  MsgPane* pane = nullptr;
  RunLog log;
  std::vector<std::string> opened;
};

// Longest run of pixels other than the background in one row of the box, over the rows.
int LongestRun(const Shot& shot, const Box& b, uint32_t background) {
  int best = 0;
  for (int y = b.y; y < b.y + b.h && y < shot.h; ++y) {
    int run = 0;
    for (int x = b.x; x < b.x + b.w && x < shot.w; ++x) {
      run = shot.at(x, y) != background ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

}  // namespace

TEST_F(PaneWindow, ErrorColourAndUnderlinedPlaces) {
  Shot shot = Grab(fl_xid(win.get()));
  ASSERT_GT(shot.w, 0) << "no screenshot";
  const uint32_t red = RGBOf(FL_DARK_RED), brown = RGBOf(MsgPane::WarningColour());
  const uint32_t white = RGBOf(FL_WHITE);
  struct Row {
    int line;
    bool err, warning, place;
  } rows[] = {{1, false, false, false}, {2, false, false, false}, {3, true, false, true}, {4, false, true, true}};
  std::vector<std::string> problems;
  for (const Row& r : rows) {
    Box b = TextOf(r.line);
    ASSERT_GT(b.w, 100);
    ASSERT_GT(b.h, 8);
    const int reds = shot.Count(red, b.x, b.y, b.w, b.h);
    const int browns = shot.Count(brown, b.x, b.y, b.w, b.h);
    const int run = LongestRun(shot, b, white);
    const std::string where = "line " + std::to_string(r.line) + ": ";
    if (r.err != (reds > 0)) problems.push_back(where + std::to_string(reds) + " dark red pixels");
    if (r.warning != (browns > 0)) problems.push_back(where + std::to_string(browns) + " brown pixels");
    // An underline runs under the whole text; letters alone never come near that.
    if (r.place && run < b.w * 9 / 10) problems.push_back(where + "no underline, longest run " + std::to_string(run));
    if (!r.place && run > b.w * 3 / 10) problems.push_back(where + "a line under plain text, run " + std::to_string(run));
  }
  if (!problems.empty()) {
    std::string keep = std::string(QW_BINARY_DIR) + "/tests/PaneWindow.ppm";
    shot.SavePPM(keep);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    ADD_FAILURE() << all << "screenshot " << keep;
  }
}

TEST_F(PaneWindow, ClickAndKeysOpenPlaces) {
  Click(3);
  EXPECT_EQ(opened, std::vector<std::string>{"/p/p.c:1"});
  EXPECT_EQ(Selected(), "p.c:1: error 1: a place on standard output\n");

  Click(1);  // no place: only selected
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(Selected(), "plain text on standard output\n");

  Key("Down");
  Key("Return");  // line 2: no place
  EXPECT_EQ(opened.size(), 1u);
  Key("Down");
  Key("Down");
  EXPECT_EQ(Selected(), "q.c:2: warning 3: a place on standard error\n");
  Key("Return");
  Key("Up");
  Key("KP_Enter");
  EXPECT_EQ(opened, (std::vector<std::string>{"/p/p.c:1", "/p/q.c:2", "/p/p.c:1"}));
}

TEST_F(PaneWindow, EscapePressesAbbrechenWhileRunning) {
  int pressed = 0;
  pane->StopButton()->callback([](Fl_Widget*, void* v) { ++*static_cast<int*>(v); }, &pressed);
  Click(1);
  Key("Escape");
  EXPECT_EQ(pressed, 0) << "nothing runs";
  pane->SetRunning(true);
  Key("Escape");
  EXPECT_EQ(pressed, 1);
  // The button itself, with the mouse.
  Xdo("mousemove --window " + std::to_string(fl_xid(win.get())) + " " +
      std::to_string(pane->StopButton()->x() + 10) + " " + std::to_string(pane->StopButton()->y() + 8) +
      " click 1");
  Pump(0.3);
  EXPECT_EQ(pressed, 2);
}
