// The tool bar: its fifteen buttons with tooltips, images and handlers, the pack layout,
// and the XPM sources in icons/ that the images are compiled from.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Pixmap.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/EdiTbar.h"
#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/search_commands.h"
#include "commands/tool_commands.h"
#include "support/gui.h"

namespace {

// One row per button, and the row's index is also the child index in the bar. The tests walk both
// together, so a button added, removed or moved needs the same change here.
struct ButtonCase {
  // The bytes are UTF-8. Some literals are split right after a hex escape because the next letter
  // is itself a hex digit: in "\xB6" "ffnen" the f would otherwise be read as part of the escape.
  const char* tooltip;
  const char* image;  // XPM file and array name
  Fl_Callback* handler;
  int colours;
};

// Top to bottom, with the number of colours of each image.
const ButtonCase kButtons[] = {
    {"Editor aktiv", "Editor32", cb_Neu, 43},
    {"Eine neue Datei anlegen", "FileNew32", cb_Neu, 4},
    {"Eine bestehende Datei \xC3\xB6" "ffnen", "FileOpen32", cb_Oeffnen, 4},
    {"Aktuelle Datei speichern", "FileSave32", cb_Speichern, 6},
    {"Datei speichern als ... ", "FileSaveAs32", cb_Speichern1, 6},
    {"Aktuelle Datei schlie\xC3\x9F" "en", "FileClose32", cb_Schl, 5},
    {"Ausschneiden", "Cut32", cb_Auss, 10},
    {"Kopieren", "Copy32", cb_Kopieren, 4},
    {"Einf\xC3\xBCgen", "Paste32", cb_Einf, 20},
    {"Aktion r\xC3\xBC" "ckg\xC3\xA4ngig", "Undo32", cb_Rueckg, 14},
    {"Aktion wiederherstellen", "Redo32", cb_Wiederherstellen, 15},
    {"Suchen", "Find32", cb_such, 14},
    {"Quellcode \xC3\x9C" "bersetzen", "Compile32", cb_Uebersetzen, 5},
    {"Download zum Zielsystem", "Download32", cb_Download, 15},
    {"Shell", "Shell32", cb_Shell, 9},
};
constexpr int kCount = sizeof kButtons / sizeof kButtons[0];
// A mismatch stops the build, before a loop over kCount could run past the bar's children or leave
// some of them untested.
static_assert(kCount == TOOLBAR_BUTTONS, "one case per button");

// One XPM source file, split into its C string literals.
struct Xpm {
  std::string error;                  // empty when the file could be parsed
  std::string array_name;             // name of the C array
  std::vector<std::string> strings;   // the literals in order: header, colours, rows
  // Taken from the header string. ParseXpm checks only ncolors and h against the number of
  // strings; w and cpp are left for the tests to compare.
  int w = 0, h = 0, ncolors = 0, cpp = 0;
  // The key is one char, so this fits only images with one character per pixel.
  std::map<char, std::string> colour; // pixel character -> colour text after "c "
  std::vector<std::string> rows;
};

// Reports failure through `error` and returns at the first problem, with the fields filled so far
// left in place. Callers must check that `error` is empty before they use the rows or colours.
Xpm ParseXpm(const std::string& path) {
  Xpm x;
  std::string src = ReadFile(path);
  // An empty result counts as a failed read, so an empty file gets this message too.
  if (src.empty()) {
    x.error = "cannot read " + path;
    return x;
  }
  std::smatch m;
  // The match results hold iterators into src, so src has to stay alive and unchanged until the
  // name and the rest of the text have been copied out below.
  if (!std::regex_search(src, m, std::regex(R"(static\s+const\s+char\s*\*\s*(\w+)\s*\[\s*\]\s*=\s*\{)"))) {
    x.error = "no 'static const char *NAME[] = {' declaration";
    return x;
  }
  x.array_name = m[1];
  std::string body = m.suffix();
  // The first "};" after the opening brace ends the array, so that pair of characters must not
  // occur inside a row or colour string.
  size_t close = body.find("};");
  if (close == std::string::npos) {
    x.error = "array not closed with '};'";
    return x;
  }
  body = body.substr(0, close);
  // Literals without escapes, separated by commas; comments are not expected inside.
  std::regex lit(R"re("([^"\\]*)"\s*(,?))re");
  // End of the last literal with its optional comma, counted from the start of body. Only
  // whitespace may follow it. Without any literal it stays 0, so leftover text is reported here,
  // while a blank body goes on to fail as a bad header.
  size_t literals_end = 0;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), lit); it != std::sregex_iterator(); ++it) {
    x.strings.push_back((*it)[1]);
    literals_end = it->position() + it->length();
  }
  if (body.find_first_not_of(" \t\r\n", literals_end) != std::string::npos) {
    x.error = "unexpected text after the last string";
    return x;
  }
  if (x.strings.empty() ||
      sscanf(x.strings[0].c_str(), "%d %d %d %d", &x.w, &x.h, &x.ncolors, &x.cpp) != 4) {
    x.error = "bad header";
    return x;
  }
  // One header, then the colours, then the rows: 4 colours and 32 rows need 1 + 4 + 32 = 37
  // strings. The indexing below relies on this, and on both counts being positive.
  if (x.ncolors <= 0 || x.h <= 0 || static_cast<int>(x.strings.size()) != 1 + x.ncolors + x.h) {
    x.error = "string count does not match the header";
    return x;
  }
  for (int i = 1; i <= x.ncolors; ++i) {
    const std::string& s = x.strings[i];
    // The pixel character is at index 0, " c " at 1 to 3 and the colour text from 4 on, so ". c
    // #FFFFFF" maps '.' to "#FFFFFF". The length test comes first to keep compare() and substr(4)
    // within the string.
    if (s.size() < 4 || s.compare(1, 3, " c ") != 0) {
      x.error = "bad colour line '" + s + "'";
      return x;
    }
    // A second definition would overwrite the first and leave fewer map entries than ncolors.
    if (x.colour.count(s[0])) {
      x.error = std::string("colour character defined twice: '") + s[0] + "'";
      return x;
    }
    x.colour[s[0]] = s.substr(4);
  }
  x.rows.assign(x.strings.begin() + 1 + x.ncolors, x.strings.end());
  return x;
}

// regex_match has to cover the whole string, so colour names, short forms such as "#FFF" and
// trailing blanks are rejected.
bool IsHexRgb(const std::string& c) {
  return std::regex_match(c, std::regex("#[0-9A-Fa-f]{6}"));
}

// Skips the first character and reads the rest as hex, so "#FF8000" gives 0xFF8000 with red in the
// top byte. It throws when no hex digits follow, as with "None" or with the empty text that
// colour[] creates for an undefined character.
unsigned Rgb(const std::string& c) { return static_cast<unsigned>(std::stoul(c.substr(1), nullptr, 16)); }

// The path is joined from adjacent literals, so QW_SOURCE_DIR has to be defined as a string
// literal.
std::string IconPath(const char* name) { return std::string(QW_SOURCE_DIR "/icons/") + name + ".xpm"; }

// Gives null when the child is some other kind of widget. Fl_Group::child() does no range check,
// so the callers assert the number of children first.
Fl_Button* ButtonAt(int i) { return dynamic_cast<Fl_Button*>(Win()->toolbar()->child(i)); }

}  // namespace

TEST(Toolbar, BarIsAVerticalPackWithSpacingOne) {
  StartApp();
  ASSERT_NE(Win()->toolbar(), nullptr);
  EXPECT_EQ(Win()->toolbar()->type(), Fl_Pack::VERTICAL);
  EXPECT_EQ(Win()->toolbar()->spacing(), 1);
  EXPECT_EQ(Win()->toolbar()->box(), FL_NO_BOX);
  EXPECT_EQ(Win()->toolbar()->label(), nullptr);
  EXPECT_EQ(Win()->toolbar()->children(), TOOLBAR_BUTTONS);
  EXPECT_EQ(Win()->toolbar()->parent()->children(), 1) << "the frame holds only the bar";

  // Construction leaves the enclosing group current, so a second bar stays empty.
  Fl_Group outer(0, 0, 40, 600);
  // The constructor of `outer` made it the current group, so the bar becomes its child and is
  // deleted with it at the end of the test.
  EdiTbar* bar = new EdiTbar(0, 25, 33, 532);
  EXPECT_EQ(Fl_Group::current(), &outer);
  bar->AddButton("x", nullptr, nullptr, nullptr);
  EXPECT_EQ(Fl_Group::current(), &outer);
  outer.end();
  EXPECT_EQ(bar->children(), 1);
  EXPECT_EQ(outer.children(), 1);
}

TEST(Toolbar, ButtonsInOrderWithTooltipsHandlersAndNoFocus) {
  StartApp();
  ASSERT_EQ(Win()->toolbar()->children(), kCount);
  for (int i = 0; i < kCount; ++i) {
    const ButtonCase& c = kButtons[i];
    SCOPED_TRACE(testing::Message() << "button " << i + 1 << " (" << c.image << ")");
    Fl_Button* b = ButtonAt(i);
    ASSERT_NE(b, nullptr) << "child is not an Fl_Button";
    ASSERT_NE(b->tooltip(), nullptr);
    EXPECT_EQ(std::string(b->tooltip()), std::string(c.tooltip));  // exact bytes
    EXPECT_TRUE(b->callback() == c.handler) << "wrong handler";
    EXPECT_EQ(b->user_data(), nullptr);
    // Takes the button out of FLTK's keyboard focus navigation.
    EXPECT_EQ(b->visible_focus(), 0u);
    EXPECT_EQ(b->box(), FL_UP_BOX);
    EXPECT_EQ(b->label(), nullptr);
    EXPECT_EQ(b->when(), FL_WHEN_RELEASE);
    EXPECT_TRUE(b->active());
    EXPECT_TRUE(b->visible());
  }
}

TEST(Toolbar, ButtonsAreStackedAfterShow) {
  StartApp();
  // Fl_Pack positions its children when it draws, so the coordinates are settled only after the
  // window has been shown and drawn.
  Pump(0.2);
  ASSERT_TRUE(Win()->shown());
  ASSERT_EQ(Win()->toolbar()->children(), kCount);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(testing::Message() << "button " << i + 1 << " (" << kButtons[i].image << ")");
    Fl_Widget* b = Win()->toolbar()->child(i);
    EXPECT_EQ(b->x(), 0);
    // Height 34 plus spacing 1 gives a step of 35. The last button, i = 14, starts at 25 + 490 =
    // 515 and ends at 549.
    EXPECT_EQ(b->y(), 25 + i * 35);
    EXPECT_EQ(b->w(), 33);
    EXPECT_EQ(b->h(), 34);
  }
  // 15 x 34 + 14 x 1 pixels fit into the bar's 532.
  Fl_Widget* last = Win()->toolbar()->child(kCount - 1);
  EXPECT_LE(last->y() + last->h(), Win()->toolbar()->y() + Win()->toolbar()->h());
}

TEST(Toolbar, ImagesAreTheCompiledIconsInOrder) {
  StartApp();
  ASSERT_EQ(Win()->toolbar()->children(), kCount);
  std::set<const Fl_Image*> distinct;
  for (int i = 0; i < kCount; ++i) {
    const ButtonCase& c = kButtons[i];
    SCOPED_TRACE(testing::Message() << "button " << i + 1 << " (" << c.image << ")");
    Fl_Button* b = ButtonAt(i);
    ASSERT_NE(b, nullptr);
    Fl_Pixmap* img = dynamic_cast<Fl_Pixmap*>(b->image());
    ASSERT_NE(img, nullptr) << "no Fl_Pixmap image";
    // Collects addresses rather than contents, so one pixmap shared by two buttons would make the
    // set smaller than kCount.
    distinct.insert(img);
    EXPECT_FALSE(img->fail());
    EXPECT_EQ(img->w(), 32);
    EXPECT_EQ(img->h(), 32);
    EXPECT_EQ(img->d(), 1);
    Xpm x = ParseXpm(IconPath(c.image));
    ASSERT_EQ(x.error, "");
    // The button shows exactly the data of the file in icons/.
    ASSERT_EQ(img->count(), static_cast<int>(x.strings.size()));
    for (int k = 0; k < img->count(); ++k)
      ASSERT_STREQ(img->data()[k], x.strings[k].c_str()) << "line " << k;
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kCount)) << "each button has its own image";
}

TEST(Toolbar, CreateToolbarImagesKeepsTheFixedOrder) {
  // Editor32 .. Shell32, the same order as the buttons.
  const std::vector<Fl_Pixmap*> images = CreateToolbarImages();
  ASSERT_EQ(images.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(testing::Message() << "image " << i << " (" << kButtons[i].image << ")");
    ASSERT_NE(images[i], nullptr);
    Xpm x = ParseXpm(IconPath(kButtons[i].image));
    ASSERT_EQ(x.error, "");
    // Reading data()[0] needs at least the header. The loop further down then compares picture
    // rows 0, 7, 14, 21 and 28.
    ASSERT_GE(images[i]->count(), 1);
    EXPECT_EQ(images[i]->w(), 32);
    EXPECT_STREQ(images[i]->data()[0], x.strings[0].c_str());
    // Compare a few rows: headers alone are shared by several images.
    for (int k = 1 + x.ncolors; k < images[i]->count(); k += 7)
      EXPECT_STREQ(images[i]->data()[k], x.strings[k].c_str()) << "line " << k;
  }
  // The images belong to the caller, so CreateToolbarImages() must hand out pixmaps that nothing
  // else still uses.
  for (Fl_Pixmap* image : images) delete image;
}

// The buttons draw the pixels of the XPM files: each button is drawn into an image
// surface (as it draws itself in the window, but out of reach of other windows on the
// display) and its image is looked for inside it.
TEST(Toolbar, ImagesAreDrawnOnTheButtons) {
  StartApp();
  Pump(0.2);
  for (int i = 0; i < kCount; ++i) {
    const ButtonCase& c = kButtons[i];
    SCOPED_TRACE(testing::Message() << "button " << i + 1 << " (" << c.image << ")");
    Xpm x = ParseXpm(IconPath(c.image));
    ASSERT_EQ(x.error, "");
    Fl_Widget* b = Win()->toolbar()->child(i);
    const int W = b->w(), H = b->h();
    Fl_Image_Surface surf(W, H);
    // Sends all drawing to the surface until pop_current(). The pop comes before the assertions,
    // since a failing one leaves the test and would keep the surface current.
    Fl_Surface_Device::push_current(&surf);
    // Gives every pixel a known colour first, so whatever the button leaves unpainted shows as
    // magenta.
    fl_color(FL_MAGENTA);
    fl_rectf(0, 0, W, H);
    surf.draw(b, 0, 0);
    Fl_RGB_Image* shot = surf.image();
    Fl_Surface_Device::pop_current();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->d(), 3);
    const uchar* pixels = reinterpret_cast<const uchar*>(shot->data()[0]);
    // A line size of 0 means rows without padding, so a 33 pixel wide button has 99 bytes per row.
    const int ld = shot->ld() ? shot->ld() : W * 3;
    // The image is centred in the button; allow one pixel of rounding either way.
    int best = 0;
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) {
        // For a 33 x 34 button the centre is x0 = 0, y0 = 1, so x0 runs from -1 to 1 and y0 from 0
        // to 2. Pixels that fall outside the surface are skipped and count as not matching.
        int x0 = (W - 32) / 2 + ox, y0 = (H - 32) / 2 + oy;
        int same = 0;
        for (int py = 0; py < 32; ++py)
          for (int px = 0; px < 32; ++px) {
            int sx = x0 + px, sy = y0 + py;
            if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
            const uchar* p = pixels + sy * ld + sx * 3;
            unsigned want = Rgb(x.colour[x.rows[py][px]]);
            if (p[0] == (want >> 16) && p[1] == ((want >> 8) & 0xFF) && p[2] == (want & 0xFF)) ++same;
          }
        // The best of the nine positions counts. It must reach 900 of 1024 pixels; the 124 to
        // spare are exactly the one-pixel border of a 32 x 32 image.
        if (same > best) best = same;
      }
    delete shot;
    // Only the button's frame may cover the image's outermost pixels.
    EXPECT_GE(best, 30 * 30) << "image not found on the button";
  }
}

TEST(ToolbarIcons, XpmFilesAreValid32x32WithFixedColours) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.image);
    Xpm x = ParseXpm(IconPath(c.image));
    ASSERT_EQ(x.error, "");
    EXPECT_EQ(x.array_name, c.image);
    EXPECT_EQ(x.w, 32);
    EXPECT_EQ(x.h, 32);
    EXPECT_EQ(x.cpp, 1) << "one character per pixel";
    EXPECT_EQ(x.ncolors, c.colours);
    std::set<unsigned> values;
    for (const auto& kv : x.colour) {
      SCOPED_TRACE(testing::Message() << "colour '" << kv.first << "' = " << kv.second);
      EXPECT_TRUE(IsHexRgb(kv.second)) << "not #RRGGBB";
      EXPECT_EQ(kv.second.find("None"), std::string::npos) << "transparent colour";
      // Rgb() throws on text without hex digits, so a malformed colour is only reported above and
      // not converted.
      if (IsHexRgb(kv.second)) {
        EXPECT_TRUE(values.insert(Rgb(kv.second)).second) << "same colour twice";
      }
    }
    ASSERT_EQ(x.rows.size(), 32u);
    std::set<char> used;
    for (size_t y = 0; y < x.rows.size(); ++y) {
      ASSERT_EQ(x.rows[y].size(), 32u) << "row " << y;
      for (char ch : x.rows[y]) {
        ASSERT_TRUE(x.colour.count(ch)) << "row " << y << ": undefined character '" << ch << "'";
        used.insert(ch);
      }
    }
    // Each used character is a defined one and ParseXpm allows no duplicates, so equal counts mean
    // that no colour is left unused.
    EXPECT_EQ(used.size(), static_cast<size_t>(x.ncolors)) << "every colour appears in the picture";
  }
}

TEST(ToolbarIcons, BackgroundWhiteExceptGreyCompile) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.image);
    Xpm x = ParseXpm(IconPath(c.image));
    ASSERT_EQ(x.error, "");
    ASSERT_EQ(x.rows.size(), 32u);
    const bool grey_icon = std::strcmp(c.image, "Compile32") == 0;
    int background = 0, pictured = 0;
    for (const std::string& row : x.rows)
      for (char ch : row) {
        unsigned v = Rgb(x.colour[ch]);
        unsigned r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
        // Equal channels from 0x80 to 0xE0: 0xC0C0C0 counts, black and white do not.
        bool grey = r == g && g == b && r >= 0x80 && r <= 0xE0;
        if (grey_icon ? grey : v == 0xFFFFFF) ++background;
        // Counts everything that is not white, including the grey background of Compile32.
        if (v != 0xFFFFFF) ++pictured;
      }
    // First and last character of the first and last row. The pointers lead into x.rows, which
    // must not change while they are in use.
    const char* corners[] = {&x.rows[0][0], &x.rows[0][31], &x.rows[31][0], &x.rows[31][31]};
    for (const char* ch : corners) {
      unsigned v = Rgb(x.colour[*ch]);
      if (grey_icon) {
        // Wider than `grey` above: any level with equal channels passes except white.
        EXPECT_TRUE((v >> 16) == ((v >> 8) & 0xFF) && (v & 0xFF) == (v >> 16) && v != 0xFFFFFF)
            << "corner not grey: " << x.colour[*ch];
      } else {
        EXPECT_EQ(v, 0xFFFFFFu) << "corner not white: " << x.colour[*ch];
      }
    }
    if (grey_icon) {
      EXPECT_GT(background, 32 * 32 / 2) << "mostly grey";
    }
    // A picture, not an empty square.
    EXPECT_GT(pictured, 32 * 32 / 8);
  }
}
