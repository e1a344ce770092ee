// The toolkit's dialogs speak German and every dialog fits a 1280-pixel screen: long
// lines are wrapped (after a '/' where possible) and texts are shown literally.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/dialogs.h"
#include "support/gui.h"

namespace {

// Counts UTF-8 characters by leaving out the continuation bytes (10xxxxxx): an umlaut is two bytes
// but counts once.
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Empty lines are kept, so "a\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> v;
  size_t pos = 0;
  for (;;) {
    size_t nl = s.find('\n', pos);
    v.push_back(s.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    if (nl == std::string::npos) return v;
    pos = nl + 1;
  }
}

std::string WithoutNewlines(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

// What a real modal dialog showed, read while it is open; then it is closed.
struct Seen {
  // Stays false if no modal window was seen, which tells a missing dialog from one without labels.
  bool found = false;
  int w = 0;
  std::vector<std::string> buttons;
  std::string text;  // the longest label that is not a button's
};

// Walks down the widget tree and skips hidden branches. Window labels are left out because they
// are titles and could be taken for the text.
void Collect(Fl_Widget* w, Seen& seen) {
  if (!w->visible()) return;
  const char* l = w->label();
  if (dynamic_cast<Fl_Button*>(w)) {
    if (l) seen.buttons.push_back(l);
  } else if (l && strlen(l) > seen.text.size() && !dynamic_cast<Fl_Window*>(w)) {
    seen.text = l;
  }
  if (Fl_Group* g = w->as_group())
    for (int i = 0; i < g->children(); ++i) Collect(g->child(i), seen);
}

// Runs as a timeout while the dialog waits in its own event loop. Until a modal window is shown it
// sets itself up again every 0.05 seconds.
void Inspect(void* p) {
  Seen* seen = static_cast<Seen*>(p);
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (!w->modal() || !w->shown()) continue;
    seen->found = true;
    seen->w = w->w();
    Collect(w, *seen);
    // Hiding the window ends the dialog's loop, so the blocked call in the test returns.
    // Everything must be read before this.
    w->hide();
    return;
  }
  Fl::repeat_timeout(0.05, Inspect, p);
}

Seen ShowMessage(const std::string& text) {
  Seen seen;
  // Has to be set before the call below, which returns only once Inspect has closed the dialog.
  Fl::add_timeout(0.05, Inspect, &seen);
  dlg_message("%s", text.c_str());
  // seen is a local variable, so no timeout that still points to it may be left behind.
  Fl::remove_timeout(Inspect, &seen);
  return seen;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Cuts at exactly this number of bytes, even inside a name: 100 bytes of "/verzeichnis_abcdefgh"
// are four whole parts of 21 and "/verzeichnis_abc". The parts should be ASCII, or a character
// could be split.
std::string LongPath(const std::string& part, size_t bytes) {
  std::string p;
  while (p.size() < bytes) p += "/" + part;
  return p.substr(0, bytes);
}

}  // namespace

TEST(DialogText, LongLinesAreWrappedAfterSlashes) {
  // The limit is 72 characters. In the 100-byte path the last slash within it is the 64th
  // character, so the lines have 64 and 36. With 60 letters and a blank the cut comes after 61.
  struct Case {
    const char* what;
    std::string in;
    std::vector<std::string> lines;  // expected, empty: only the general rules
  } cases[] = {
      {"short text stays", "Pfad zu lang:\n/tmp/a.asm", {"Pfad zu lang:", "/tmp/a.asm"}},
      {"path cut after its slashes",
       "Pfad zu lang:\n" + LongPath("verzeichnis_abcdefgh", 100),
       {"Pfad zu lang:", "/verzeichnis_abcdefgh/verzeichnis_abcdefgh/verzeichnis_abcdefgh/",
        "verzeichnis_abcdefgh/verzeichnis_abc"}},
      {"no slash: cut after a blank", std::string(60, 'a') + " " + std::string(30, 'b'),
       {std::string(60, 'a') + " ", std::string(30, 'b')}},
      {"no slash, no blank: cut after 72 characters", std::string(100, 'x'),
       {std::string(72, 'x'), std::string(28, 'x')}},
      {"a slash too close to the start is not used", "/" + std::string(99, 'y'),
       {"/" + std::string(71, 'y'), std::string(28, 'y')}},
      {"characters are never split", std::string(200, 'a') + "\xc3\xa4\xc3\xa4" + std::string(100, 'x'), {}},
      {"272-byte path", "Pfad zu lang:\n" + LongPath("quelltexte_des_projekts", 272), {}},
      {"umlauts count as one character", Repeat("\xc3\xa4", 100),
       {Repeat("\xc3\xa4", 72), Repeat("\xc3\xa4", 28)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = WrapLongLines(c.in);
    EXPECT_EQ(WithoutNewlines(out), WithoutNewlines(c.in)) << "only line breaks are added";
    // Measured in characters and not bytes: 72 umlauts are 144 bytes and still fit.
    for (const std::string& l : Lines(out)) EXPECT_LE(Chars(l), 72u) << l;
    if (!c.lines.empty()) {
      EXPECT_EQ(Lines(out), c.lines);
    }
  }
}

TEST(DialogText, RealDialogsAreGermanAndFitTheScreen) {
  StartApp();
  // The widths below are compared with 1280, which means little on a narrower screen.
  ASSERT_GE(Fl::w(), 1280) << "the test display is 1280 pixels wide";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"message with a 272-byte path", "Pfad zu lang:\n" + LongPath("quelltexte_des_projekts", 272)},
      {"widest characters", "Pfad zu lang:\n" + LongPath("WWWWMMMM@@@@WWWW", 300)},
      {"name with '@' and '&'", "Datei --/tmp/a&b/x@y.c-- konnte nicht gespeichert werden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen = ShowMessage(c.text);
    ASSERT_TRUE(seen.found) << "no dialog shown";
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"Schließen"});
    EXPECT_LE(seen.w, 1280);
    // Every character of the text is there, '@' doubled so the label shows it as it is.
    EXPECT_EQ(seen.text, LiteralLabelText(WrapLongLines(c.text)));
  }

  Seen seen;
  Fl::add_timeout(0.05, Inspect, &seen);
  // Inspect closes the window without pressing a button. That counts as cancelling, so the result
  // is null and not the preset "make".
  EXPECT_EQ(dlg_input("Kommando:", "make"), nullptr);
  Fl::remove_timeout(Inspect, &seen);
  ASSERT_TRUE(seen.found);
  // Compared as sets, because the order of the buttons does not matter here.
  EXPECT_EQ(std::set<std::string>(seen.buttons.begin(), seen.buttons.end()),
            (std::set<std::string>{"Abbrechen", "OK"}));
}

TEST(DialogText, ToolkitFileChooserIsGerman) {
  StartApp();
  Fl_File_Chooser chooser(".", "*", Fl_File_Chooser::SINGLE, "Datei oeffnen");
  std::set<std::string> texts;
  // The chooser is not a widget itself, so the walk starts from the window of one of its buttons.
  // It is never shown; the labels exist once it is constructed.
  std::vector<Fl_Widget*> todo = {chooser.newButton->window()};
  while (!todo.empty()) {
    Fl_Widget* w = todo.back();
    todo.pop_back();
    if (w->label()) texts.insert(w->label());
    if (w->tooltip()) texts.insert(w->tooltip());
    // Menu entries are not child widgets and have to be read separately. The entry that ends a
    // menu has no text, hence the check for null.
    if (Fl_Menu_* m = dynamic_cast<Fl_Menu_*>(w))
      for (int i = 0; i < m->size(); ++i)
        if (m->text(i)) texts.insert(m->text(i));
    if (Fl_Group* g = w->as_group())
      for (int i = 0; i < g->children(); ++i) todo.push_back(g->child(i));
  }
  for (const char* german : {"Anzeigen:", "Favoriten", "Vorschau", "Versteckte Dateien zeigen",
                             "Dateiname:", "OK", "Abbrechen", "Alle Dateien (*)", "Eigener Filter",
                             "Ein neues Verzeichnis anlegen."})
    EXPECT_EQ(texts.count(german), 1u) << german;
  // Looks for English texts left over beside the German ones, which the loop above would not
  // notice.
  for (const char* english : {"Show:", "Favorites", "Preview", "Show hidden files", "Filename:",
                              "Cancel", "All Files (*)", "Custom Filter", "Create a new directory."})
    EXPECT_EQ(texts.count(english), 0u) << english;
}
