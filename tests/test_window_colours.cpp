// The style letters reach the screen: an assembler document opened in the real window
// shows mnemonic, register, number and comment in the colours of the style table, and
// plain text black on white; a block comment typed on the real keyboard colours the
// lines after it, and its closer gives them their own colours back.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/platform.H>

#include <cstring>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "core/tokenizer.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

struct Word {
  const char* what;
  const char* text;     // found in the document's second line
  char letter;          // its style letter
  Fl_Color colour;      // text colour of that letter
};

// Pixel rectangle of the characters [pos, pos + n) of one line.
struct Cells {
  int x, y, w, h;
};

Cells CellsOf(MyEdi* e, int pos, int n, int line_height) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  e->position_to_xy(pos, &x0, &y0);
  e->position_to_xy(pos + n, &x1, &y1);
  // Window coordinates: the editor sits in the window, which is what the shot shows.
  return {x0, y0, x1 - x0, line_height};
}

}  // namespace

TEST(RealWindowColours, StyleLettersAreDrawnInTheirTableColours) {
  StartApp();
  TempDir tmp;
  FakeDialogs dialogs;
  const std::string line2 = "lbl:  mov dptr,#1234h ; comment here";
  WriteFile(tmp / "colours.asm", "nop\n" + line2 + "\nnop\n");
  dialogs.files.push_back(tmp / "colours.asm");
  cb_Oeffnen(nullptr, nullptr);
  MyEdi* e = Active();
  ASSERT_EQ(e->GetFlag(EF_HIGHLIGHT), 1);
  // Keep the cursor and any selection away from the measured line.
  e->insert_position(ActiveText()->length());
  PumpUntil([&] { return !Win()->damage() && e->visible_r(); }, 2);
  Pump(0.3);

  const Word words[] = {
      {"mnemonic", "mov", 'J', FL_DARK_MAGENTA},
      {"register", "dptr", 'H', FL_BLUE},
      {"number", "#1234h", 'K', FL_RED},
      {"comment", "; comment here", 'C', FL_DARK_GREEN},
  };
  const Word plain = {"plain word", "lbl", 'A', FL_BLACK};
  const int line_start = 4;
  const std::string styles = Styles();

  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(e->position_to_xy(line_start, &x0, &y0));
  ASSERT_TRUE(e->position_to_xy(line_start + static_cast<int>(line2.size()) + 1, &x1, &y1));
  const int line_height = y1 - y0;
  ASSERT_GT(line_height, 10);

  Shot shot = Grab(fl_xid(Win()));
  ASSERT_GT(shot.w, 0) << "no screenshot";
  std::vector<std::string> problems;

  for (const Word& w : words) {
    int pos = line_start + static_cast<int>(line2.find(w.text));
    int n = static_cast<int>(strlen(w.text));
    ASSERT_EQ(styles.substr(pos, n), std::string(n, w.letter)) << w.what;
    Cells c = CellsOf(e, pos, n, line_height);
    int own = shot.Count(RGBOf(w.colour), c.x, c.y, c.w, c.h);
    if (own < 3)
      problems.push_back(std::string(w.what) + " '" + w.text + "': " + std::to_string(own) +
                         " pixels of its colour");
    for (const Word& other : words) {
      if (other.colour == w.colour) continue;
      int foreign = shot.Count(RGBOf(other.colour), c.x, c.y, c.w, c.h);
      if (foreign)
        problems.push_back(std::string(w.what) + " '" + w.text + "': " + std::to_string(foreign) +
                           " pixels in the colour of the " + other.what);
    }
    int white = shot.Count(RGBOf(FL_WHITE), c.x, c.y, c.w, c.h);
    if (white < c.w * c.h / 2)
      problems.push_back(std::string(w.what) + ": background not white (" + std::to_string(white) +
                         " of " + std::to_string(c.w * c.h) + ")");
  }

  {
    int pos = line_start + static_cast<int>(line2.find(plain.text));
    int n = static_cast<int>(strlen(plain.text));
    ASSERT_EQ(styles.substr(pos, n), std::string(n, plain.letter));
    Cells c = CellsOf(e, pos, n, line_height);
    int ink = shot.Count(RGBOf(FL_BLACK), c.x, c.y, c.w, c.h);
    int white = shot.Count(RGBOf(FL_WHITE), c.x, c.y, c.w, c.h);
    if (ink < 3) problems.push_back("plain word: " + std::to_string(ink) + " black pixels");
    if (white < c.w * c.h / 2)
      problems.push_back("plain word: background not white (" + std::to_string(white) + " of " +
                         std::to_string(c.w * c.h) + ")");
    for (const Word& other : words) {
      int foreign = shot.Count(RGBOf(other.colour), c.x, c.y, c.w, c.h);
      if (foreign)
        problems.push_back("plain word: " + std::to_string(foreign) + " pixels in the colour of the " +
                           other.what);
    }
    // The cells of the separators between the words are white all through.
    int sp = line_start + static_cast<int>(line2.find("  mov"));
    Cells gap = CellsOf(e, sp, 2, line_height);
    int gap_white = shot.Count(RGBOf(FL_WHITE), gap.x, gap.y, gap.w, gap.h);
    if (gap_white != gap.w * gap.h)
      problems.push_back("blanks before 'mov': " + std::to_string(gap_white) + " of " +
                         std::to_string(gap.w * gap.h) + " pixels white");
  }

  if (!problems.empty()) {
    std::string path = ::testing::TempDir() + "RealWindowColours.ppm";
    shot.SavePPM(path);
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    ADD_FAILURE() << "drawn colours differ:" << all << "\nscreenshot: " << path;
  }
}

namespace {

// Letters of a freshly opened C document with this text.
std::string FreshC(const std::string& text) {
  std::string style(text.size(), 'A');
  siMod = 0;
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()), KIND_C, 1);
  return style;
}

// Counts the pixels of `colour` over the characters of line `line` (from 0) of `text`.
int LinePixels(const Shot& shot, MyEdi* e, const std::string& text, int line, Fl_Color colour,
               int line_height, int* cells = nullptr) {
  size_t ls = 0;
  for (int i = 0; i < line; ++i) ls = text.find('\n', ls) + 1;
  size_t le = text.find('\n', ls);
  Cells c = CellsOf(e, static_cast<int>(ls), static_cast<int>(le - ls), line_height);
  if (cells) *cells = c.w * c.h;
  return shot.Count(RGBOf(colour), c.x, c.y, c.w, c.h);
}

}  // namespace

TEST(RealWindowColours, TypedBlockCommentColoursTheLinesAfterItAndItsCloserGivesThemBack) {
  StartApp();
  TempDir tmp;
  FakeDialogs dialogs;
  WriteFile(tmp / "c.c", "int a;\nint b;\nint c;\nint d;\n");
  dialogs.files.push_back(tmp / "c.c");
  cb_Oeffnen(nullptr, nullptr);
  MyEdi* e = Active();
  ASSERT_EQ(e->GetFlag(EF_KIND), KIND_C);
  Fl::focus(e);
  Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
  Pump(0.2);

  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(e->position_to_xy(0, &x0, &y0));
  ASSERT_TRUE(e->position_to_xy(7, &x1, &y1));
  const int line_height = y1 - y0;
  ASSERT_GT(line_height, 10);

  // Types `keys` at `pos` through the keyboard and waits until the text and its redraw
  // are done.
  auto TypeAt = [&](int pos, const char* keys, const std::string& want) {
    e->insert_position(pos);
    Xdo(std::string("type --delay 20 '") + keys + "'");
    PumpUntil([&] { return Text() == want; });
    ASSERT_EQ(Text(), want) << "the keys did not reach the program";
    PumpUntil([] { return !Win()->damage(); }, 1);
    Pump(0.2);
  };
  std::vector<std::string> problems;
  auto Keep = [&](const Shot& shot, const char* when) {
    if (problems.empty()) return;
    std::string keep = std::string(QW_BINARY_DIR) + "/tests/RealWindowColours-comment.ppm";
    shot.SavePPM(keep);
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    ADD_FAILURE() << when << ":" << all << "\nscreenshot: " << keep;
    problems.clear();
  };

  // "/*" at the end of the first line: everything after it is comment, words as well as
  // the separators between them.
  TypeAt(6, "/*", "int a;/*\nint b;\nint c;\nint d;\n");
  EXPECT_EQ(Styles(), FreshC(Text())) << "after '/*'";
  {
    Shot shot = Grab(fl_xid(Win()));
    ASSERT_GT(shot.w, 0) << "no screenshot";
    for (int line = 1; line <= 3; ++line) {
      int green = LinePixels(shot, e, Text(), line, FL_DARK_GREEN, line_height);
      int yellow = LinePixels(shot, e, Text(), line, FL_DARK_YELLOW, line_height);
      if (green < 10 || yellow != 0)
        problems.push_back("line " + std::to_string(line + 1) + ": " + std::to_string(green) +
                           " comment green, " + std::to_string(yellow) + " keyword yellow pixels");
    }
    Keep(shot, "after typing '/*' at the end of line 1");
  }

  // "*/" at the end of the second line: the lines after it are drawn as before.
  TypeAt(15, "*/", "int a;/*\nint b;*/\nint c;\nint d;\n");
  EXPECT_EQ(Styles(), FreshC(Text())) << "after '*/'";
  {
    Shot shot = Grab(fl_xid(Win()));
    ASSERT_GT(shot.w, 0) << "no screenshot";
    int green = LinePixels(shot, e, Text(), 1, FL_DARK_GREEN, line_height);
    if (green < 10)
      problems.push_back("line 2, inside the comment: " + std::to_string(green) + " green pixels");
    for (int line = 2; line <= 3; ++line) {
      green = LinePixels(shot, e, Text(), line, FL_DARK_GREEN, line_height);
      int yellow = LinePixels(shot, e, Text(), line, FL_DARK_YELLOW, line_height);
      if (green != 0 || yellow < 3)
        problems.push_back("line " + std::to_string(line + 1) + ": " + std::to_string(green) +
                           " comment green, " + std::to_string(yellow) + " keyword yellow pixels");
    }
    Keep(shot, "after typing '*/' at the end of line 2");
  }
}
