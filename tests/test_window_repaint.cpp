// A key repaints only the lines it changed; what the editor then shows must be pixel for
// pixel what a repaint of the whole editor shows. Keys go through the real keyboard
// (xdotool) into the real window, in places where a wrongly limited repaint would leave
// old pixels: a keyword that changes colour, a block comment that opens or closes over
// the lines below, a bookmarked line, overtyped selections, undo, a line that grows past
// the right edge, a key while the cursor is out of view, and lines that come and go; with
// a bookmark, a message place, a breakpoint and the program counter's frame in view.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/platform.H>

#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/MyEdi.h"
#include "editor/bookmarks.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

std::string Document() {
  std::string t =
      "; a comment line\n"
      "start:\tmov\tdptrx, #1234h\t; load\n"
      "\tmov\ta, r0\n"
      "\tnop\t; second comment\n"
      "loop:\tdjnz\tr7, loop\n";
  for (int i = 0; i < 60; ++i)
    t += "\tmov\tr" + std::to_string(i % 8) + ", #" + std::to_string(i) + "\t; line " +
         std::to_string(i) + "\n";
  return t;
}

// Pixels of the editor's rectangle in the window.
std::vector<uint32_t> EditorPixels(MyEdi* e) {
  Shot shot = Grab(fl_xid(Win()));
  std::vector<uint32_t> px;
  if (shot.w < e->x() + e->w() || shot.h < e->y() + e->h()) return px;
  for (int y = e->y(); y < e->y() + e->h(); ++y)
    for (int x = e->x(); x < e->x() + e->w(); ++x) px.push_back(shot.at(x, y));
  return px;
}

void Settle() {
  PumpUntil([] { return !Win()->damage(); }, 2);
  Pump(0.15);
}

// Waits until the keys sent have all arrived and been drawn: the text stays the same
// for a while.
void SettleText() {
  std::string seen;
  do {
    seen = Text();
    Settle();
    Pump(0.2);
  } while (Text() != seen);
}

}  // namespace

TEST(RealWindowRepaint, AKeyLeavesTheEditorAsAWholeRepaintDrawsIt) {
  StartApp();
  TempDir tmp;
  MyEdi* e = OpenTab(tmp / "r.asm", Document());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->GetFlag(EF_HIGHLIGHT));
  Fl::focus(e);
  Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
  Settle();

  auto LineStart = [&](int line) { return e->buffer()->skip_lines(0, line); };
  auto LineEnd = [&](int line) { return e->buffer()->line_end(LineStart(line)); };
  // A bookmark on the fourth line; its mark is a style letter the repaint must draw too.
  LZToggle(e, LineStart(3) + 2);
  // Marks drawn over the text and in the number column: a message place, a breakpoint
  // and the program counter's line, each on a line that gets keys.
  e->Marks(MARKS_MARGIN).push_back({LineStart(0), 1, fl_rgb_color(210, 30, 30)});
  e->Marks(MARKS_DOT).push_back({LineStart(1), 0, FL_RED});
  e->Marks(MARKS_FRAME).push_back({LineStart(2), 0, FL_BLUE});
  e->redraw();
  Settle();

  struct Step {
    const char* what;
    std::function<void()> place;  // puts the cursor (and a selection) before the keys
    const char* xdo;              // xdotool arguments sending the keys
  };
  const Step steps[] = {
      {"a letter at the end of a comment line", [&] { e->insert_position(LineEnd(0)); },
       "type --delay 30 'x'"},
      {"BackSpace turning dptrx into dptr",
       [&] { e->insert_position(LineStart(1) + 16); }, "key BackSpace"},
      {"x typed back after dptr", [&] { e->insert_position(LineStart(1) + 15); },
       "type --delay 30 'x'"},
      {"/* at the end of a line opens a block comment over the lines below",
       [&] { e->insert_position(LineEnd(2)); }, "type --delay 30 ' /*'"},
      {"BackSpace closes it again", [&] { e->insert_position(LineEnd(2)); }, "key BackSpace"},
      {"a letter on the bookmarked line", [&] { e->insert_position(LineStart(3) + 1); },
       "type --delay 30 'q'"},
      {"a letter at a line start", [&] { e->insert_position(LineStart(4)); },
       "type --delay 30 'z'"},
      {"a selected word overtyped",
       [&] {
         e->buffer()->select(LineStart(2) + 1, LineStart(2) + 4);
         e->insert_position(LineStart(2) + 4);
       },
       "type --delay 30 'n'"},
      {"undo of the overtyping", [] {}, "key ctrl+z"},
      {"a line typed past the right edge", [&] { e->insert_position(LineEnd(5)); },
       "type --delay 5 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij'"},
      {"a key while the cursor is out of view",
       [&] {
         e->insert_position(LineEnd(60));
         e->scroll(1, 0);
       },
       "type --delay 30 'y'"},
      {"Return splits a line", [&] { e->insert_position(LineStart(7) + 4); }, "key Return"},
      {"BackSpace joins it again", [&] { e->insert_position(LineStart(8)); }, "key BackSpace"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.place();
    Settle();
    const std::string before = Text();
    Xdo(s.xdo);
    ASSERT_TRUE(PumpUntil([&] { return Text() != before; })) << "the keys did not reach the program";
    SettleText();
    const std::vector<uint32_t> drawn = EditorPixels(e);
    e->redraw();
    Settle();
    const std::vector<uint32_t> whole = EditorPixels(e);
    ASSERT_FALSE(whole.empty()) << "no screenshot";
    size_t differ = 0;
    for (size_t i = 0; i < whole.size() && i < drawn.size(); ++i) differ += drawn[i] != whole[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from a whole repaint";
  }
}
