// Bookmarks through the real menu handlers on real buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/menu.h"
#include "commands/bookmark_commands.h"
#include "commands/edit_commands.h"
#include "commands/settings_commands.h"
#include "editor/MyEdi.h"
#include "core/bookmark_logic.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// Drives the bookmark menu callbacks on editor tabs of the started application and reads the
// outcome back from the stored positions, the cursor and the style string. SetUp starts the
// application, Open makes a document active, and ToggleAt places the cursor before it calls the
// toggle handler, so a document must be open by then. Positions returns the bookmarks as stored,
// which is the order of setting and not sorted. Jump targets and the shift of a position by an
// edit are also checked directly as plain arithmetic.
class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Open(const std::string& name, const std::string& text) {
    return dialogs.OpenFile(tmp / name, text);
  }
  void ToggleAt(int pos) {
    Active()->insert_position(pos);
    cb_LZToggle(nullptr, nullptr);
  }
  std::vector<int> Positions() {
    std::vector<int> v;
    for (const MyEdi::sLZ& lz : Active()->vLZArr) v.push_back(lz.iPos);
    return v;
  }
  TempDir tmp;
  FakeDialogs dialogs;
};

std::string Plain(size_t n) { return std::string(n, 'x'); }

}  // namespace

// A jump goes to the nearest bookmark in its direction, whatever the order of setting, and wraps
// at the end. Forwards from 150 over 300, 100, 200 that is 200, then 300, then the smallest, 100.
// Without bookmarks the cursor goes to 0 or to the text length, 500.
TEST_F(Bookmarks, JumpsWithWrapAround) {
  struct Case {
    const char* what;
    std::vector<int> marks;  // set in this order
    int from;
    bool forwards;
    std::vector<int> visits;
  } cases[] = {
      {"forwards from 150", {300, 100, 200}, 150, true, {200, 300, 100, 200}},
      {"backwards from 150", {300, 100, 200}, 150, false, {100, 300, 200, 100}},
      {"one bookmark, forwards", {120}, 400, true, {120, 120}},
      {"one bookmark, backwards from it", {120}, 120, false, {120, 120}},
      {"none, backwards goes to the start", {}, 150, false, {0}},
      {"none, forwards goes to the end", {}, 150, true, {500}},
      {"bookmark at 0, backwards from behind it", {0, 50}, 30, false, {0, 50}},
      {"bookmark at the end of the text", {500, 10}, 200, true, {500, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("j.asm", Plain(500));
    for (int p : c.marks) ToggleAt(p);
    // ToggleAt left the cursor on the last bookmark set, so the start has to be placed again.
    Active()->insert_position(c.from);
    for (int want : c.visits) {
      if (c.forwards) cb_Vorw(nullptr, nullptr);
      else cb_Zur(nullptr, nullptr);
      EXPECT_EQ(Active()->insert_position(), want);
    }
    EXPECT_EQ(Positions(), c.marks);  // jumps move no bookmark
  }
}

TEST_F(Bookmarks, JumpTargetsOfPureArithmetic) {
  const std::vector<int> m = {300, 100, 200};
  EXPECT_EQ(LZNextTarget(m, 150), 200);
  EXPECT_EQ(LZNextTarget(m, 300), 100);
  EXPECT_EQ(LZPrevTarget(m, 100), 300);
  EXPECT_EQ(LZPrevTarget({}, 7), 0);
  // The function sees no text length, so without bookmarks it reports LZ_NONE; the menu handler
  // ends up at the end of the text in that case.
  EXPECT_EQ(LZNextTarget({}, 7), LZ_NONE);
}

TEST_F(Bookmarks, ToggleMarksCyanAndRestoresFormerStyle) {
  Open("t.asm", "mov a,b\nnop\n");
  // One style letter stands for each character. B is the bookmark's mark, so position 4 changes
  // from H to B and must get its H back, while position 0 returns to J.
  ASSERT_EQ(Styles(), "JJJAHAHAJJJA");
  ToggleAt(4);
  EXPECT_EQ(Styles(), "JJJABAHAJJJA");
  ToggleAt(0);
  EXPECT_EQ(Styles(), "BJJABAHAJJJA");
  EXPECT_EQ(Positions(), (std::vector<int>{4, 0}));
  ToggleAt(4);  // again at the same place: gone, former style back
  EXPECT_EQ(Styles(), "BJJAHAHAJJJA");
  EXPECT_EQ(Positions(), (std::vector<int>{0}));
  // At the end of the text: kept, but nothing to mark.
  ToggleAt(12);
  EXPECT_EQ(Positions(), (std::vector<int>{0, 12}));
  EXPECT_EQ(Styles(), "BJJAHAHAJJJA");
  // The bookmark at 12 has no style letter but must still be a jump target.
  Active()->insert_position(5);
  cb_Vorw(nullptr, nullptr);
  EXPECT_EQ(Active()->insert_position(), 12);

  cb_LZAll(nullptr, nullptr);
  EXPECT_TRUE(Active()->vLZArr.empty());
  EXPECT_EQ(Styles(), "JJJAHAHAJJJA");
  Active()->insert_position(5);
  cb_Zur(nullptr, nullptr);
  EXPECT_EQ(Active()->insert_position(), 0);
}

// An edit before the bookmark moves it by the change in length: replacing 2 to 4 by three letters
// gives 10 - 2 + 3 = 11. An insertion exactly at 10 leaves it at 10, on the first new character.
// If the deleted range covers it, it falls to the start of that range.
TEST_F(Bookmarks, FollowTextThroughEdits) {
  struct Case {
    const char* what;
    void (*edit)(Fl_Text_Buffer*);
    int want;  // new position of the bookmark set at 10
  } cases[] = {
      {"five typed before", [](Fl_Text_Buffer* b) { b->insert(2, "abcde"); }, 15},
      {"three deleted before", [](Fl_Text_Buffer* b) { b->remove(1, 4); }, 7},
      {"typed at its position", [](Fl_Text_Buffer* b) { b->insert(10, "zz"); }, 10},
      {"typed after it", [](Fl_Text_Buffer* b) { b->insert(11, "zz"); }, 10},
      {"its character deleted", [](Fl_Text_Buffer* b) { b->remove(10, 11); }, 10},
      {"backspace over the character before", [](Fl_Text_Buffer* b) { b->remove(9, 10); }, 9},
      {"a deletion swallowing it", [](Fl_Text_Buffer* b) { b->remove(6, 14); }, 6},
      {"a deletion larger than its position", [](Fl_Text_Buffer* b) { b->remove(0, 15); }, 0},
      {"replacement around it", [](Fl_Text_Buffer* b) { b->replace(8, 12, "Q"); }, 8},
      {"replacement before it", [](Fl_Text_Buffer* b) { b->replace(2, 4, "QQQ"); }, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("e.asm", Plain(20));
    ToggleAt(10);
    Active()->insert_position(0);  // the edits happen away from the cursor
    c.edit(ActiveText());
    ASSERT_EQ(Active()->vLZArr.size(), 1u);
    EXPECT_EQ(Active()->vLZArr[0].iPos, c.want);
    EXPECT_GE(Active()->vLZArr[0].iPos, 0);
    EXPECT_LE(Active()->vLZArr[0].iPos, ActiveText()->length());
    EXPECT_EQ(Styles().size(), Text().size());
    if (c.want < ActiveText()->length()) {
      EXPECT_EQ(Styles()[c.want], 'B');
    }
  }
}

// Four characters inserted at 0 take the mark from 8 to 12; undo must bring back 8 and redo 12.
// Checking the character too shows that it still sits on the same 'm'.
TEST_F(Bookmarks, StayOnTheirCharactersThroughUndoAndRedo) {
  Open("u.asm", "nop\nnop\nmov a,b\n");
  ToggleAt(8);  // the 'm' of mov
  Active()->insert_position(0);
  ActiveText()->insert(0, "ret\n");
  EXPECT_EQ(Active()->vLZArr[0].iPos, 12);
  Active()->insert_position(ActiveText()->length());  // the cursor far from the change
  cb_Rueckg(nullptr, nullptr);
  EXPECT_EQ(Active()->vLZArr[0].iPos, 8);
  EXPECT_EQ(ActiveText()->byte_at(8), 'm');
  EXPECT_EQ(Styles()[8], 'B');
  cb_Wiederherstellen(nullptr, nullptr);
  EXPECT_EQ(Active()->vLZArr[0].iPos, 12);
  EXPECT_EQ(ActiveText()->byte_at(12), 'm');
  EXPECT_EQ(Styles()[12], 'B');
}

TEST_F(Bookmarks, ComeBackAfterTabSwitchAndHighlightingToggle) {
  MyEdi* a = Open("a.asm", "mov a,b\n");
  ToggleAt(1);
  MyEdi* b = Open("b.asm", "nop\nnop\n");
  ToggleAt(5);
  EXPECT_EQ(Styles(), "JJJAJBJA");
  // Setting the tab or the menu item from code runs no callback, so the handlers are called by
  // hand here and below.
  Tabs()->value(a);
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_EQ(Styles(), "JBJAHAHA");
  EXPECT_EQ(Positions(), (std::vector<int>{1}));
  Tabs()->value(b);
  MainWindow::cb_tbs(Tabs(), nullptr);
  EXPECT_EQ(Styles(), "JJJAJBJA");

  Fl_Menu_Item* item = const_cast<Fl_Menu_Item*>(Menu()->find_item(SYNTAX_ITEM_PATH));
  item->clear();
  menu_syntax_cb(Menu(), nullptr);
  // Without highlighting the other letters fall back to A, but the bookmark keeps its B.
  EXPECT_EQ(Styles(), "AAAAABAA");
  item->set();
  menu_syntax_cb(Menu(), nullptr);
  EXPECT_EQ(Styles(), "JJJAJBJA");
}

TEST_F(Bookmarks, WithoutDocumentNothingHappens) {
  cb_LZToggle(nullptr, nullptr);
  cb_Zur(nullptr, nullptr);
  cb_Vorw(nullptr, nullptr);
  cb_LZAll(nullptr, nullptr);
  EXPECT_EQ(Active(), nullptr);
}

// Deleting 4 at 8 covers position 10, so the result is 8 and the one inserted character is not
// added. Deleting 9 at 0 takes 3 to 0, not below.
TEST(BookmarkShift, PositionArithmetic) {
  struct Case {
    int iPos, pos, ins, del, want;
  } cases[] = {
      {10, 2, 5, 0, 15}, {10, 10, 5, 0, 10}, {10, 11, 5, 0, 10}, {10, 1, 0, 3, 7},
      {10, 8, 0, 5, 8},  {3, 0, 0, 9, 0},    {10, 8, 1, 4, 8},   {0, 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iPos) + " after +" + std::to_string(c.ins) + "/-" +
                 std::to_string(c.del) + " at " + std::to_string(c.pos));
    EXPECT_EQ(LZShiftPos(c.iPos, c.pos, c.ins, c.del), c.want);
  }
}
