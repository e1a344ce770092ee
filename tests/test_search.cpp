// Case-insensitive search from the cursor, with the last text offered again.
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/search_commands.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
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
