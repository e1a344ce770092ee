// "E&rsetzen...": matching without case, replacing one or all, undo, and the dialog.
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/replace_dialog.h"
#include "editor/MyEdi.h"
#include "editor/replace.h"
#include "editor/search.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/modal.h"

namespace {
// Fl_Text_Buffer::text() returns a malloc'd copy that the caller owns, so it is copied into a
// string and then released with free(), not delete.
std::string All(Fl_Text_Buffer& b) {
  char* t = b.text();
  std::string s(t);
  free(t);
  return s;
}
}  // namespace

TEST(ReplaceAll, CountsAndText) {
  struct Case {
    const char* text;
    const char* needle;
    const char* replacement;
    int count;
    const char* result;
  } cases[] = {
      {"Loop loop LOOP lOoP", "loop", "wait", 4, "wait wait wait wait"},
      {"aaaa", "aa", "b", 2, "bb"},          // matches never overlap
      {"aaa", "aa", "b", 1, "ba"},           // left to right
      {"ababa", "aba", "x", 1, "xba"},
      {"mov a,b", "A", "acc", 1, "mov acc,b"},
      {"x y x", "x", "", 2, " y "},          // empty replacement deletes
      {"xx", "x", "", 2, ""},                // the whole text goes
      {"a a", "a", "aa", 2, "aa aa"},        // the replacement holds the needle
      {"Ärger ärger", "ÄRGER", "Ok", 2, "Ok Ok"},  // folding beyond ASCII
      {"no match here", "zz", "y", 0, "no match here"},
      {"", "a", "b", 0, ""},
      {"abc", "", "x", 0, "abc"},            // an empty needle matches nothing
      {"line1\nline2\n", "\n", "\r\n", 2, "line1\r\nline2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
    Fl_Text_Buffer b;
    b.text(c.text);
    // Each case gets a fresh buffer, and the return value is the number of matches replaced, not
    // the number of characters changed.
    EXPECT_EQ(ReplaceAll(&b, c.needle, c.replacement), c.count);
    EXPECT_EQ(All(b), c.result);
  }
}

TEST(ReplaceAll, MovesTheCursorWithTheText) {
  // "ab XX cd XX ef" with XX -> YYYY: text after each match moves by 2.
  struct Case {
    // Byte offsets of the cursor. One at the start of a match keeps to the start of the
    // replacement (3 stays 3, 9 becomes 11), while one inside or at the end of a match goes to the
    // end of the replacement: 4 and 5 both give 7, because YYYY covers 3 to 7. Behind both matches
    // the shift is 4, so 14 becomes 18.
    int before, after;
  } cases[] = {{0, 0}, {3, 3}, {4, 7}, {5, 7}, {6, 8}, {9, 11}, {10, 15}, {11, 15}, {14, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Fl_Text_Buffer b;
    b.text("ab XX cd XX ef");
    int cursor = c.before;
    // The cursor goes in and out through the optional last argument; the ReplaceAll calls in the
    // other tests leave it out.
    ASSERT_EQ(ReplaceAll(&b, "xx", "YYYY", &cursor), 2);
    EXPECT_EQ(cursor, c.after);
  }
}

TEST(ReplaceAll, IsOneUndoStep) {
  Fl_Text_Buffer b;
  b.text("start\n");
  b.insert(6, "mov a,#1\nMOV r0,a\n");  // typed before: an undo step of its own
  b.insert(0, "; ");                      // and another one elsewhere
  const std::string before = All(b);
  ASSERT_EQ(ReplaceAll(&b, "mov", "movx"), 2);
  EXPECT_EQ(All(b), "; start\nmovx a,#1\nmovx r0,a\n");
  int cursor = 0;
  // A single undo has to take back both replacements, the one of "mov" and the one of "MOV".
  ASSERT_TRUE(b.undo(&cursor));
  EXPECT_EQ(All(b), before);
  ASSERT_TRUE(b.redo(&cursor));
  EXPECT_EQ(All(b), "; start\nmovx a,#1\nmovx r0,a\n");
  ASSERT_TRUE(b.undo(&cursor));
  ASSERT_TRUE(b.undo(&cursor));  // the next undo takes back what was typed before
  // The second undo removes the "; " inserted last, which is the first two characters of the
  // earlier text.
  EXPECT_EQ(All(b), before.substr(2));
}

TEST(FindNoCase, FindsFromPositionAndReportsTheMatchEnd) {
  Fl_Text_Buffer b;
  b.text("Loop loop ÄÖÜ");
  int s = 0, e = 0;
  ASSERT_TRUE(FindNoCase(&b, 0, "LOOP", &s, &e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
  ASSERT_TRUE(FindNoCase(&b, 1, "LOOP", &s, &e));
  EXPECT_EQ(s, 5);
  ASSERT_TRUE(FindNoCase(&b, 0, "äöü", &s, &e));
  // Positions count bytes, not characters: "Loop loop " takes 10 bytes and the three umlauts two
  // each in UTF-8, so the match ends at 16.
  EXPECT_EQ(s, 10);
  EXPECT_EQ(e, 16);
  // Position 6 is already inside the second "loop", and the search does not wrap round to the
  // first one.
  EXPECT_FALSE(FindNoCase(&b, 6, "loop", &s, &e));
  EXPECT_FALSE(FindNoCase(&b, 0, "", &s, &e));
  // A start behind the end of the 16-byte text must be answered with false.
  EXPECT_FALSE(FindNoCase(&b, 99, "l", &s, &e));
}

namespace {

class Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    e = OpenTab(tmp / "r.asm", "Loop: djnz r7,loop\n\tsjmp LOOP\n");
    Pump();
  }
  std::string Selection() {
    int s = 0, en = 0;
    if (!ActiveText()->selection_position(&s, &en)) return "none";
    return std::to_string(s) + "-" + std::to_string(en);
  }
  // Answers the next replace dialog with `action`, after typing the texts given.
  void Answer(ReplaceAction action, const char* search = nullptr, const char* repl = nullptr) {
    // The lambda copies the pointers, not the strings, so the texts passed in must outlive the
    // dialog; the tests pass literals. Answer has to be called before the dialog is opened, since
    // the tests check the result as soon as AskReplace returns.
    WhenShown([=] {
      ReplaceDialog* d = ReplaceDialog::Showing();
      if (!d) return false;
      // Recorded before anything is typed, so this holds what the dialog itself offered.
      offered.push_back(std::string(d->search_input()->value()) + "|" +
                        d->replace_input()->value());
      // A null pointer keeps the offered text, whereas "" clears the field.
      if (search) d->search_input()->value(search);
      if (repl) d->replace_input()->value(repl);
      d->button(action)->do_callback();
      return true;
    });
  }
  // Declared first and therefore destroyed last, after the other members of the fixture.
  TempDir tmp;
  FakeDialogs dialogs;
  MyEdi* e = nullptr;
  // One "search|replacement" entry per dialog answered, in order.
  std::vector<std::string> offered;
};

}  // namespace

TEST_F(Replace, OneAtATimeFromTheCursor) {
  e->insert_position(1);  // inside the first "Loop": the next match is "loop"
  ReplaceOneIn(e, "loop", "wait");
  EXPECT_EQ(Text(), "Loop: djnz r7,wait\n\tsjmp LOOP\n");
  EXPECT_EQ(Selection(), "25-29");  // the next match is selected, as the search does
  EXPECT_EQ(e->insert_position(), 29);
  EXPECT_STREQ(Win()->line_field()->value(), "2");
  ReplaceOneIn(e, "loop", "wait");  // the selected match is the one replaced
  EXPECT_EQ(Text(), "Loop: djnz r7,wait\n\tsjmp wait\n");
  EXPECT_EQ(Selection(), "none");
  EXPECT_EQ(e->insert_position(), 29);
  // "Loop" at offset 0 still matches, but it lies before the cursor at 29, so the search reports
  // nothing found instead of wrapping round.
  ReplaceOneIn(e, "loop", "wait");
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'loop' nicht gefunden!"});
  EXPECT_EQ(Text(), "Loop: djnz r7,wait\n\tsjmp wait\n");
  // Each replacement is an undo step of its own.
  int cursor = 0;
  ASSERT_TRUE(ActiveText()->undo(&cursor));
  EXPECT_EQ(Text(), "Loop: djnz r7,wait\n\tsjmp LOOP\n");
}

TEST_F(Replace, SelectionThatIsNoMatchDoesNotMoveTheStart) {
  ActiveText()->select(0, 10);  // "Loop: djnz" selected, cursor at its end
  e->insert_position(10);
  ReplaceOneIn(e, "loop", "x");
  // Starting at the selection's beginning would have replaced the "Loop" at 0. The selected text
  // is not itself a match, so the search runs on from the cursor at 10 and finds the one at 14.
  EXPECT_EQ(Text(), "Loop: djnz r7,x\n\tsjmp LOOP\n");
}

TEST_F(Replace, AllReportsTheCountAndIsOneUndo) {
  const std::string before = Text();
  ReplaceAllIn(e, "LOOP", "again");
  EXPECT_EQ(Text(), "again: djnz r7,again\n\tsjmp again\n");
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"3 Stellen ersetzt"});
  EXPECT_TRUE(e->GetFlag(EF_MODIFIED));
  int cursor = 0;
  ASSERT_TRUE(ActiveText()->undo(&cursor));
  EXPECT_EQ(Text(), before);
  ReplaceAllIn(e, "sjmp", "ljmp");
  // The singular has its own wording. back() is needed because the message about 3 places is still
  // in the list.
  EXPECT_EQ(dialogs.Texts("message").back(), "1 Stelle ersetzt");
  // With no match the user gets the alert of the search, not a message with a count of 0.
  ReplaceAllIn(e, "nothing", "x");
  EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{"Text 'nothing' nicht gefunden!"});
}

TEST_F(Replace, DialogOffersTheLastTextsAndKeepsThem) {
  Ws().search().text = "djnz";
  Answer(REPLACE_ALL, "loop", "top");
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "top: djnz r7,top\n\tsjmp top\n");
  EXPECT_EQ(Ws().search().text, "loop");  // shared with "&Suchen..." and F3
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"3 Stellen ersetzt"});

  Answer(REPLACE_CANCEL, "sjmp", "ljmp");  // cancelled: nothing changes
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "top: djnz r7,top\n\tsjmp top\n");
  EXPECT_EQ(Ws().search().text, "loop");

  // Back to the start, so that the first "top" is the next match from the cursor.
  e->insert_position(0);
  Answer(REPLACE_ONE, "TOP", "T");
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "T: djnz r7,top\n\tsjmp top\n");
  // Replacing "top" by "T" shortens the text by 2, so the next match moves from 13-16 to 11-14.
  EXPECT_EQ(Selection(), "11-14");
  // The third entry shows that the cancelled "sjmp" and "ljmp" were not kept.
  EXPECT_EQ(offered, (std::vector<std::string>{"djnz|", "loop|top", "loop|top"}));
}

TEST_F(Replace, EmptySearchTextAsksAgain) {
  Ws().search().text.clear();
  // Both answers are set up beforehand, because a single AskReplace call has to use them one after
  // the other.
  Answer(REPLACE_ALL, "", "x");
  Answer(REPLACE_ALL, "sjmp", "ajmp");
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "Loop: djnz r7,loop\n\tajmp LOOP\n");
  EXPECT_EQ(offered.size(), 2u);
}

TEST_F(Replace, DialogWidgets) {
  ReplaceDialog d("alt", "neu");
  EXPECT_STREQ(d.window()->label(), "Ersetzen");
  EXPECT_STREQ(d.search_input()->value(), "alt");
  EXPECT_STREQ(d.replace_input()->value(), "neu");
  EXPECT_STREQ(d.button(REPLACE_ONE)->label(), "Ersetzen");
  EXPECT_STREQ(d.button(REPLACE_ALL)->label(), "Alle ersetzen");
  EXPECT_STREQ(d.button(REPLACE_CANCEL)->label(), "Abbrechen");
  // The window's close request and Escape cancel.
  WhenShown([&] {
    if (!ReplaceDialog::Showing()) return false;
    // FLTK runs the window's callback for a close request, so calling it directly stands for the
    // user closing the dialog.
    d.window()->do_callback();
    return true;
  });
  ReplaceAnswer a = d.Run();
  EXPECT_EQ(a.action, REPLACE_CANCEL);
  // Showing() must be null again after Run, since Answer uses it to tell whether a dialog is open.
  EXPECT_EQ(ReplaceDialog::Showing(), nullptr);
}
