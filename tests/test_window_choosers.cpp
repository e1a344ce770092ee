// The chooser list and the replace dialog answered with the real keyboard and mouse.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/platform.H>

#include <cstring>
#include <memory>
#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/keyword_chooser.h"
#include "editor/list_chooser.h"
#include "editor/replace_dialog.h"
#include "editor/MyEdi.h"
#include "editor/search.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/modal.h"
#include "support/x11.h"

namespace {

// Once `window()` of the dialog that `showing` returns is mapped, gives it the keyboard
// focus and runs the xdotool commands, one after the other; WIN in a command stands for
// the dialog's window.
template <class Showing>
void Keys(Showing showing, std::vector<std::string> commands) {
  auto polls = std::make_shared<int>(0);
  WhenShown([=] {
    auto* d = showing();
    if (!d || !d->window()->shown() || ++*polls < 20) return false;
    const std::string win = std::to_string(fl_xid(d->window()));
    Xdo("windowfocus --sync " + win);
    for (std::string c : commands) {
      size_t at = c.find("WIN");
      if (at != std::string::npos) c.replace(at, 3, win);
      Xdo(c);
    }
    return true;
  });
}

class RealChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    e = OpenTab(tmp / "k.asm", "\t a,#1\nloop: djnz r7,LOOP\n");
    e->insert_position(1);
    Pump();
  }
  TempDir tmp;
  FakeDialogs dialogs;
  MyEdi* e = nullptr;
};

}  // namespace

TEST_F(RealChooser, TypingFiltersArrowsMoveEnterChooses) {
  Keys(ListChooser::Showing, {"type mo", "key Down Down", "key Return"});
  ChooseKeyword(e, KW_MNEMONIC);
  EXPECT_EQ(Text(), "\tmovx a,#1\nloop: djnz r7,LOOP\n");
}

TEST_F(RealChooser, DoubleClickChoosesEscapeCancels) {
  // One row is left after typing; the first row lies at the top of the list.
  Keys(ListChooser::Showing,
       {"type tmo", "mousemove --window WIN 40 54", "click --repeat 2 --delay 60 1"});
  ChooseKeyword(e, KW_SFR);
  EXPECT_EQ(Text(), "\ttmod a,#1\nloop: djnz r7,LOOP\n");

  Keys(ListChooser::Showing, {"type a", "key Escape"});
  ChooseKeyword(e, KW_SFR);
  EXPECT_EQ(Text(), "\ttmod a,#1\nloop: djnz r7,LOOP\n");
}

TEST_F(RealChooser, ReplaceDialogByKeyboard) {
  Ws().search().text = "old";
  // The offered search text is selected, so typing replaces it; Enter is "Ersetzen".
  Keys(ReplaceDialog::Showing, {"type loop", "key Tab", "type wait", "key Return"});
  e->insert_position(0);
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "\t a,#1\nwait: djnz r7,LOOP\n");
  EXPECT_EQ(Ws().search().text, "loop");

  // Tab twice more reaches "Alle ersetzen"; the space bar presses it.
  Keys(ReplaceDialog::Showing, {"type r7", "key Tab", "type ar7", "key Tab Tab", "key space"});
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "\t a,#1\nwait: djnz ar7,LOOP\n");
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"1 Stelle ersetzt"});

  Keys(ReplaceDialog::Showing, {"type djnz", "key Escape"});
  AskReplace(e, Ws().search());
  EXPECT_EQ(Text(), "\t a,#1\nwait: djnz ar7,LOOP\n");
  EXPECT_EQ(Ws().search().text, "r7");
}
