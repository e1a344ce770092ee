// Case-insensitive search from the cursor, with the last text offered again.
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/search_commands.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
#include "services/longwork.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// Member order matters little to the tests, but each one starts with its own folder and dialog
// script, so no queued answer leaks into the next.
class Search : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Doc(const char* name, const char* text) {
    return OpenTab(tmp / name, text);
  }
  // The answer has to be queued before the callback runs, since the callback asks for it during
  // the call. A nullptr answer cancels the dialog.
  void Find(const char* answer) {
    dialogs.inputs.push_back(answer);
    cb_such(nullptr, nullptr);
  }
  // Gives the range as "start-end" with the end exclusive, so "Loop" at the start of the text
  // reads "0-4".
  std::string Selection() {
    int s = 0, e = 0;
    if (!ActiveText()->selection_position(&s, &e)) return "none";
    return std::to_string(s) + "-" + std::to_string(e);
  }
  TempDir tmp;
  FakeDialogs dialogs;
};

}  // namespace

TEST_F(Search, FindsEachOccurrenceThenReportsNotFound) {
  MyEdi* e = Doc("a.asm", "Loop loop LOOP");
  e->insert_position(0);
  const char* hits[] = {"0-4", "5-9", "10-14"};
  for (const char* hit : hits) {
    SCOPED_TRACE(hit);
    Find("loop");
    EXPECT_EQ(Selection(), hit);
    // The cursor lands behind the hit, where the next search begins: "5-9" yields 9.
    EXPECT_EQ(e->insert_position(), std::stoi(std::string(hit).substr(std::string(hit).find('-') + 1)));
  }
  Find("loop");
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'loop' nicht gefunden!"});
  // A failed search leaves the last hit selected and the cursor in place.
  EXPECT_EQ(Selection(), "10-14");
  EXPECT_EQ(e->insert_position(), 14);
  // Every dialog offered the text of the search before.
  ASSERT_EQ(dialogs.shown[0].kind, "input");
  EXPECT_EQ(dialogs.shown[0].text, "Search String:");
  EXPECT_EQ(dialogs.shown[0].extra, "");
  EXPECT_EQ(dialogs.shown[1].extra, "loop");
}

TEST_F(Search, StartsAtCursorAndNeverWraps) {
  MyEdi* e = Doc("a.asm", "mov a,b\nMOV r0,a\n");
  e->insert_position(8);  // exactly at the second "MOV"
  Find("mov");
  EXPECT_EQ(Selection(), "8-11");
  // One character into "MOV" only "OV r0,a" remains ahead, so the match at 0 would be found only
  // by wrapping.
  e->insert_position(9);
  // Without this the earlier hit would still read "8-11" after the failed search.
  ActiveText()->unselect();
  Find("mov");
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'mov' nicht gefunden!"});
  EXPECT_EQ(Selection(), "none");
  EXPECT_EQ(e->insert_position(), 9);
}

TEST_F(Search, CancelKeepsTextWhichAllTabsShare) {
  Doc("a.asm", "nop\n");
  Find("nop");
  Find(nullptr);  // cancelled
  EXPECT_EQ(Ws().search().text, "nop");
  Doc("b.asm", "xx nop\n");
  Find("nop");
  // An alert would have been shown after the input dialog, so this also proves the hit.
  EXPECT_EQ(dialogs.shown.back().kind, "input");
  EXPECT_EQ(dialogs.shown.back().extra, "nop");
  EXPECT_EQ(Selection(), "3-6");
}

TEST_F(Search, EmptyTextAsksAgainUntilCancelled) {
  Doc("a.asm", "nop\n");
  // Two empty answers each bring the dialog back and the nullptr ends it, hence three inputs.
  dialogs.inputs = {"", "", nullptr};
  cb_such(nullptr, nullptr);
  EXPECT_EQ(dialogs.Texts("input").size(), 3u);
  EXPECT_TRUE(dialogs.Texts("alert").empty());
  EXPECT_EQ(Ws().search().text, "");
}

TEST_F(Search, WithoutDocumentNothingIsSearched) {
  Find("nop");
  EXPECT_TRUE(dialogs.Texts("alert").empty());
  // The text is remembered even though there was nothing to search.
  EXPECT_EQ(Ws().search().text, "nop");
}

namespace {

// Moves the gap of `b` to position `gap`: the buffer's next insert opens it there.
void PutGap(Fl_Text_Buffer* b, int gap) {
  b->insert(gap, "#");
  b->remove(gap, gap + 1);
}

}  // namespace

// What a search finds from a cursor, forwards and backwards, with and without going on
// from the other end, on a document whose buffer gap sits at every position in turn (a
// match may lie across it).
TEST_F(Search, SemanticsWithTheGapAtEveryPosition) {
  struct Case {
    const char* text;
    const char* needle;
    int cursor;
    bool backward;
    bool wrap;
    const char* found;  // "start-end", "none"; a trailing "w": found after wrapping
  } cases[] = {
      {"mov A,#1\nMOV a,#2", "mov a", 0, false, false, "0-5"},
      {"mov A,#1\nMOV a,#2", "mov a", 1, false, false, "9-14"},
      {"mov A,#1\nMOV a,#2", "mov a", 10, false, false, "none"},
      {"mov A,#1\nMOV a,#2", "mov a", 10, false, true, "0-5w"},
      {"mov A,#1\nMOV a,#2", "mov a", 17, true, false, "9-14"},
      {"mov A,#1\nMOV a,#2", "mov a", 9, true, false, "0-5"},
      // Backwards, a match that starts before the cursor counts, also one it stands in.
      {"mov A,#1\nMOV a,#2", "mov a", 4, true, false, "0-5"},
      {"mov A,#1\nMOV a,#2", "mov a", 0, true, false, "none"},
      {"mov A,#1\nMOV a,#2", "mov a", 0, true, true, "9-14w"},
      // German letters in either case, two bytes each; ß also for the capital ẞ.
      {"; Größe GRÖSSE größe", "größe", 0, false, false, "2-9"},
      {"; Größe GRÖSSE größe", "größe", 3, false, false, "18-25"},
      {"; GRÖẞE", "größe", 0, false, false, "2-10"},
      {"; Übergänge ÄÖÜ äöü", "äöü", 0, false, false, "14-20"},
      {"; Übergänge ÄÖÜ äöü", "äöü", 0, true, true, "21-27w"},
      {"; Übergänge ÄÖÜ äöü", "ÄÖÜ", 27, true, false, "21-27"},
      // "ss" is not ß.
      {"; Größe", "grösse", 0, false, true, "none"},
      // A match starting at the cursor is found; one ending at it backwards too.
      {"nop nop", "NOP", 4, false, false, "4-7"},
      {"nop nop", "NOP", 3, true, false, "0-3"},
      {"\tret\n\tRETI\n", "reti", 0, false, false, "6-10"},
  };
  MyEdi* e = Doc("s.asm", "");
  for (const Case& c : cases) {
    const std::string text = c.text;
    e->buffer()->text(c.text);
    for (int gap = 0; gap <= static_cast<int>(text.size()); ++gap) {
      SCOPED_TRACE(std::string(c.text) + " / " + c.needle + " from " + std::to_string(c.cursor) +
                   (c.backward ? " backwards" : "") + ", gap at " + std::to_string(gap));
      Fl_Text_Buffer* b = e->buffer();
      PutGap(b, gap);
      b->unselect();
      e->insert_position(c.cursor);
      const SearchResult r = c.backward ? SearchBackward(e, c.needle, c.wrap) : SearchForward(e, c.needle, c.wrap);
      std::string got = r == SEARCH_NOT_FOUND ? "none" : Selection() + (r == SEARCH_WRAPPED ? "w" : "");
      ASSERT_EQ(got, c.found);
      if (r == SEARCH_NOT_FOUND) {
        EXPECT_EQ(e->insert_position(), c.cursor) << "the cursor stays";
      } else {
        int s = 0, end = 0;
        b->selection_position(&s, &end);
        EXPECT_EQ(e->insert_position(), end) << "the cursor after the match";
      }
    }
    ASSERT_EQ(BufText(e->buffer()), text);
  }
}

// F3 and Shift+F3 walk through the matches; "Suche am Ende von vorn fortsetzen" (off at
// first) lets them go on from the other end and says so in the status bar.
TEST_F(Search, KeysGoOnFromTheOtherEndOnlyWhenSwitchedOn) {
  MyEdi* e = Doc("a.asm", "loop: djnz r7,loop\n\tsjmp LOOP\n");
  ASSERT_FALSE(Ws().session().WrapSearch());
  const Fl_Menu_Item* item = Menu()->find_item("&Einstellungen/Suche am Ende von vorn fortsetzen");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->value());
  e->insert_position(0);
  Find("loop");
  EXPECT_EQ(Selection(), "0-4");
  PressShortcut(FL_F + 3);
  EXPECT_EQ(Selection(), "14-18");
  PressShortcut(FL_F + 3);
  EXPECT_EQ(Selection(), "25-29");
  PressShortcut(FL_F + 3);
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'loop' nicht gefunden!"});
  EXPECT_EQ(Selection(), "25-29");
  EXPECT_EQ(std::string(Win()->note()->label() ? Win()->note()->label() : ""), "");

  Menu()->picked(item);  // ticks it
  EXPECT_TRUE(Ws().session().WrapSearch());
  dialogs.shown.clear();
  PressShortcut(FL_F + 3);
  EXPECT_EQ(Selection(), "0-4");
  EXPECT_EQ(std::string(Win()->note()->label()), "Suche am Anfang fortgesetzt");
  EXPECT_EQ(Win()->line_field()->value(), std::string("1"));
  PressShortcut(FL_F + 3);
  EXPECT_EQ(Selection(), "14-18");
  EXPECT_EQ(std::string(Win()->note()->label()), "") << "the note goes with the next search";
  PressShortcut(FL_F + 3, FL_SHIFT);
  EXPECT_EQ(Selection(), "0-4");
  PressShortcut(FL_F + 3, FL_SHIFT);
  EXPECT_EQ(Selection(), "25-29");
  EXPECT_EQ(std::string(Win()->note()->label()), "Suche am Ende fortgesetzt");
  EXPECT_EQ(Win()->line_field()->value(), std::string("2"));
  EXPECT_TRUE(dialogs.Texts("alert").empty());

  Menu()->picked(item);  // off again
  EXPECT_FALSE(Ws().session().WrapSearch());
  PressShortcut(FL_F + 3);
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'loop' nicht gefunden!"});
}

// Shift+F3 without a search text asks for one first, as F3 does.
TEST_F(Search, BackwardsWithoutTextAsksFirst) {
  MyEdi* e = Doc("a.asm", "nop\nNOP\n");
  e->insert_position(8);
  dialogs.inputs.push_back("nop");
  PressShortcut(FL_F + 3, FL_SHIFT);
  EXPECT_EQ(dialogs.Texts("input"), std::vector<std::string>{"Search String:"});
  EXPECT_EQ(Selection(), "4-7");
}
