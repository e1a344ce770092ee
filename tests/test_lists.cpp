// The chooser lists: type-ahead filtering, the bookmark list, the keyword lists and the
// label and variable lists, each choosing something in a real document.
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/bookmark_commands.h"
#include "commands/jump_commands.h"
#include "editor/keyword_chooser.h"
#include "editor/list_chooser.h"
#include "core/bookmark_list.h"
#include "core/typeahead.h"
#include "editor/MyEdi.h"
#include "core/keywords.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/modal.h"

using Words = std::vector<std::string>;

// Each case gives indices into `items`, not words: rows that start with the typed text come first,
// then those that hold it elsewhere, each group keeping the order of `items`. So "o" starts none
// and lists 0 to 4 in plain order, while "dptr" has no "o" and drops out.
TEST(TypeAhead, PrefixMatchesFirstThenOthersIgnoringCase) {
  const Words items = {"tmod", "mov", "MOVC", "movx", "pcon", "dptr"};
  struct Case {
    const char* typed;
    std::vector<int> listed;
  } cases[] = {
      {"", {0, 1, 2, 3, 4, 5}},
      {"mo", {1, 2, 3, 0}},  // "tmod" contains it further on
      {"MOVX", {3}},
      {"o", {0, 1, 2, 3, 4}},
      {"zz", {}},
      {"movxx", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FilterList(items, c.typed), c.listed);
  }
}

TEST(BookmarkList, EntriesInPositionOrderWithLineText) {
  const std::string text = "first\n\tmov a,#1\r\nthird line\nlast";
  //                        0      6             17          28
  std::vector<BookmarkEntry> e = BookmarkEntries({30, 7, 0, 7, -1, 99, 32, 17}, text);
  ASSERT_EQ(e.size(), 5u);
  const struct {
    int pos, line;
    const char* text;
  } expected[] = {{0, 1, "first"}, {7, 2, "\tmov a,#1"}, {17, 3, "third line"},
                  {30, 4, "last"}, {32, 4, "last"}};
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].pos, expected[i].pos);
    EXPECT_EQ(e[i].line, expected[i].line);
    EXPECT_EQ(e[i].text, expected[i].text);
  }
  // The number is padded to the given width, and tabs run to stops of 8 counted from the start of
  // the text, not of the row: eight blanks, "mov", five blanks, "a".
  EXPECT_EQ(BookmarkRow({7, 2, "\tmov\ta"}, 3), "  2:         mov     a");
  // A width too small for the number cuts nothing off. "ä" takes two bytes in UTF-8 but one
  // column, so six blanks follow "äb".
  EXPECT_EQ(BookmarkRow({0, 12, "äb\tc"}, 1), "12: äb      c");
  // The width comes from the largest line number, here two digits, so 9 gets a blank in front.
  Words rows = BookmarkRows({{0, 9, "x"}, {5, 10, "y"}});
  EXPECT_EQ(rows, (Words{" 9: x", "10: y"}));
  EXPECT_TRUE(BookmarkEntries({}, text).empty());
}

namespace {

// Picks in the next chooser: types `typed`, moves `down` rows, presses Enter; or
// cancels with Escape when `cancel`. Records the title and the rows listed at first.
struct Pick {
  std::string title;
  // Rows are appended, never cleared, so a second check of them needs a fresh Pick.
  Words rows;
};

// Call this before the function that opens the chooser, as that one returns only after the choice.
// The lambda runs later and so copies its arguments; `seen` and `typed` must live until then.
void Answer(Pick* seen, const char* typed, int down = 0, bool cancel = false) {
  WhenShown([=] {
    ListChooser* c = ListChooser::Showing();
    if (!c) return false;
    seen->title = c->window()->label();
    // Browser lines count from 1. They are read before the filter is set, so `rows` holds the full
    // list whatever is typed.
    for (int i = 1; i <= c->browser()->size(); ++i) seen->rows.push_back(c->browser()->text(i));
    c->input()->value(typed);
    // In FLTK, setting the value from code does not run the callback, so the filtering has to be
    // triggered by hand.
    c->input()->do_callback();
    c->Move(down);
    if (cancel)
      c->window()->do_callback();
    else
      c->choose_button()->do_callback();
    return true;
  });
}

// Members are constructed before SetUp runs, so the fake dialogs exist before the application
// starts.
class Lists : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Doc(const char* name, const char* text) {
    MyEdi* e = OpenTab(tmp / name, text);
    Pump();
    return e;
  }
  TempDir tmp;
  FakeDialogs dialogs;
  Pick seen;
};

}  // namespace

TEST_F(Lists, ChooserFiltersMovesAndChooses) {
  // Listed() and Selected() give indices into this list, not row numbers: after "alp" the second
  // row is entry 2, "Alphabet".
  ListChooser c("Test", {"alpha", "beta", "Alphabet", "gamma"});
  EXPECT_EQ(c.Listed(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(c.Selected(), 0);
  c.Filter("alp");
  EXPECT_EQ(c.Listed(), (std::vector<int>{0, 2}));
  EXPECT_EQ(c.Selected(), 0);
  c.Move(1);
  EXPECT_EQ(c.Selected(), 2);
  c.Move(5);  // stays on the last row
  EXPECT_EQ(c.Selected(), 2);
  c.Move(-9);
  EXPECT_EQ(c.Selected(), 0);
  c.Filter("@@");  // nothing listed: Enter keeps the window open
  EXPECT_TRUE(c.Listed().empty());
  EXPECT_EQ(c.Selected(), -1);

  // The chooser still carries the "@@" filter from above when Run() opens it.
  WhenShown([&] {
    if (ListChooser::Showing() != &c) return false;
    c.Choose();  // nothing listed: stays open
    EXPECT_TRUE(c.window()->shown());
    c.Filter("ga");
    c.Choose();
    return true;
  });
  // Run() returns the index in the unfiltered list: "gamma" is 3, though it was the only row
  // shown.
  EXPECT_EQ(c.Run(), 3);
  EXPECT_EQ(ListChooser::Showing(), nullptr);
}

TEST_F(Lists, ChooserShowsEntriesLiterally) {
  ListChooser c("Test", {"@b bold?", "a\tb"});
  EXPECT_STREQ(c.browser()->text(1), "@b bold?");
  // text() returns the stored string either way; a format character of 0 is what keeps FLTK from
  // drawing "@b" as bold.
  EXPECT_EQ(c.browser()->format_char(), 0);
}

TEST_F(Lists, KeywordWordsAreTheHighlighterLists) {
  struct Case {
    KeywordMenu which;
    const char* title;
    size_t size;
    const char* first;
  } cases[] = {
      {KW_SFR, "SFR", 49, "@a"},           {KW_SBIT, "SBit", 85, "ac"},
      {KW_MNEMONIC, "Mnemonic", 44, "acall"}, {KW_C_KEYWORD, "C-Keyword", 19, "__asm"},
      {KW_DIRECTIVE, "Direktive", 12, "#define"}, {KW_ASM_DIRECTIVE, "ASM-Direktive", 23, ".area"},
      {KW_C_TYPES, "C-Types", 35, "auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Words w = KeywordWords(c.which);
    EXPECT_EQ(w.size(), c.size);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], c.first);
    EXPECT_STREQ(KeywordTitle(c.which), c.title);
  }
  // 43 is the last of the 44 mnemonics, so both ends of that list are checked.
  EXPECT_EQ(KeywordWords(KW_MNEMONIC)[43], code_mnemo[43]);
}

TEST_F(Lists, ChosenKeywordIsInsertedAtTheCursor) {
  MyEdi* e = Doc("k.asm", "\t a,#1\n");
  e->insert_position(1);
  Answer(&seen, "MO", 2);  // mov, movc, movx: the third
  ChooseKeyword(e, KW_MNEMONIC);
  EXPECT_EQ(seen.title, "Mnemonic");
  EXPECT_EQ(seen.rows.size(), 44u);
  EXPECT_EQ(Text(), "\tmovx a,#1\n");
  // The cursor ends up behind the inserted word: 1 plus the four letters of "movx".
  EXPECT_EQ(e->insert_position(), 5);
  EXPECT_TRUE(e->GetFlag(EF_MODIFIED));

  Answer(&seen, "", 0, true);  // cancelled
  ChooseKeyword(e, KW_SFR);
  EXPECT_EQ(Text(), "\tmovx a,#1\n");
}

TEST_F(Lists, BookmarkListJumpsToTheChosenBookmark) {
  MyEdi* e = Doc("b.asm", "start:\n\tnop\n\tmov a,#1\n\tret\n");
  // With no bookmark set there is a message instead of a chooser, so no Answer is prepared.
  ChooseBookmark(e);
  EXPECT_EQ(dialogs.Texts("message"), Words{"Keine Lesezeichen gesetzt."});
  for (int pos : {13, 2}) {  // set in this order: the list is in text order
    e->insert_position(pos);
    cb_LZToggle(nullptr, nullptr);
  }
  e->insert_position(0);
  Answer(&seen, "mov");
  ChooseBookmark(e);
  EXPECT_EQ(seen.title, "Lesezeichen");
  EXPECT_EQ(seen.rows, (Words{"1: start:", "3:         mov a,#1"}));
  EXPECT_EQ(e->insert_position(), 13);
}

TEST_F(Lists, LabelAndVariableListsJumpToTheDefinition) {
  const char* src =
      "COUNT = 10\n"
      "main:\n"
      "\tmov r7,#COUNT\n"
      "loop:\tdjnz r7,loop\n";
  MyEdi* e = Doc("l.asm", src);
  Answer(&seen, "lo");
  ChooseLabel(e, LangOfKind(e->GetFlag(EF_KIND)));
  EXPECT_EQ(seen.title, "Label");
  EXPECT_EQ(seen.rows, (Words{"main", "loop"}));
  // 11 bytes of "COUNT" line, 6 of "main:" and 15 of the "mov" line put "loop" at 32.
  EXPECT_EQ(e->insert_position(), 32);
  EXPECT_STREQ(Win()->line_field()->value(), "4");  // the status bar follows

  seen = Pick();
  Answer(&seen, "");
  ChooseVariable(e, SourceLang::Asm);
  EXPECT_EQ(seen.title, "Variable");
  EXPECT_EQ(seen.rows, Words{"COUNT"});
  EXPECT_EQ(e->insert_position(), 0);

  // Both calls find nothing and only report it. The language is the caller's argument, so a C file
  // can be read as assembler here.
  MyEdi* c = Doc("m.c", "int x;\nvoid main(void) {}\n");
  ChooseVariable(c, SourceLang::Asm);  // read as assembler there is none
  ChooseLabel(Doc("n.c", "/* empty */\n"), SourceLang::C);
  EXPECT_EQ(dialogs.Texts("message"),
            (Words{"Keine Variablen gefunden.", "Keine Labels gefunden."}));
}

// A document of no known kind counts as assembler.
TEST(LangOfKind, CSourcesAndHeadersAreC) {
  EXPECT_EQ(LangOfKind(KIND_C), SourceLang::C);
  EXPECT_EQ(LangOfKind(KIND_HEADER), SourceLang::C);
  EXPECT_EQ(LangOfKind(KIND_ASM), SourceLang::Asm);
  EXPECT_EQ(LangOfKind(KIND_NONE), SourceLang::Asm);
}
