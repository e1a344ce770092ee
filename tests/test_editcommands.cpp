// Cut, copy, paste, undo and redo from the menu, on the document of the current tab.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/edit_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

class EditCommands : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Doc(const char* name, const char* text) {
    MyEdi* e = OpenTab(tmp / name, text);
    Pump();
    return e;
  }
  TempDir tmp;
};

}  // namespace

TEST_F(EditCommands, UndoAndRedoSeveralStepsPerDocument) {
  MyEdi* a = Doc("a.asm", "nop\nret\n");
  // Three separate changes: an insert, a delete elsewhere, an insert at the end.
  ActiveText()->insert(0, "mov a,b\n");
  ActiveText()->remove(8, 12);
  ActiveText()->insert(ActiveText()->length(), "end\n");
  ASSERT_EQ(Text(), "mov a,b\nret\nend\n");

  MyEdi* b = Doc("b.asm", "xyz\n");
  ActiveText()->insert(0, "B");

  Tabs()->value(a);
  MainWindow::cb_tbs(Tabs(), nullptr);
  const char* undone[] = {"mov a,b\nret\n", "mov a,b\nnop\nret\n", "nop\nret\n"};
  for (const char* want : undone) {
    cb_Rueckg(nullptr, nullptr);
    EXPECT_EQ(Text(), want);
    EXPECT_EQ(Styles().size(), Text().size());
  }
  cb_Rueckg(nullptr, nullptr);  // nothing left: nothing happens
  EXPECT_EQ(Text(), "nop\nret\n");
  cb_Wiederherstellen(nullptr, nullptr);
  EXPECT_EQ(Text(), "mov a,b\nnop\nret\n");
  cb_Wiederherstellen(nullptr, nullptr);
  EXPECT_EQ(Text(), "mov a,b\nret\n");
  EXPECT_EQ(a->GetFlag(16), 1);

  // The other document kept its own text and history.
  EXPECT_EQ(BufText(b->buffer()), "Bxyz\n");
  Tabs()->value(b);
  MainWindow::cb_tbs(Tabs(), nullptr);
  cb_Rueckg(nullptr, nullptr);
  EXPECT_EQ(Text(), "xyz\n");
  EXPECT_EQ(BufText(a->buffer()), "mov a,b\nret\n");
}

TEST_F(EditCommands, UndoFromMenuLeavesCursorWhereItIs) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "nop\n";
  MyEdi* e = Doc("long.asm", text.c_str());
  ActiveText()->insert(ActiveText()->length() - 4, "mov a,b\n");
  e->insert_position(4);
  cb_Rueckg(nullptr, nullptr);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(e->insert_position(), 4);
}

TEST_F(EditCommands, CopyCutPasteThroughClipboard) {
  MyEdi* e = Doc("a.asm", "mov a,b\nnop\n");
  // Copy "mov" and paste it at the end.
  ActiveText()->select(0, 3);
  cb_Kopieren(nullptr, nullptr);
  EXPECT_EQ(Text(), "mov a,b\nnop\n");
  ActiveText()->unselect();
  e->insert_position(ActiveText()->length());
  cb_Einf(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Text(), "mov a,b\nnop\nmov");

  // Cut "nop", then paste it over the selected "a,b".
  ActiveText()->select(8, 11);
  cb_Auss(nullptr, nullptr);
  EXPECT_EQ(Text(), "mov a,b\n\nmov");
  ActiveText()->select(4, 7);
  cb_Einf(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Text(), "mov nop\n\nmov");
  EXPECT_EQ(Styles().size(), Text().size());

  // Cut without a selection changes neither the text nor the clipboard.
  ActiveText()->unselect();
  cb_Auss(nullptr, nullptr);
  EXPECT_EQ(Text(), "mov nop\n\nmov");
  e->insert_position(0);
  cb_Einf(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Text(), "nopmov nop\n\nmov");
}

TEST_F(EditCommands, PasteReachesAnotherDocument) {
  Doc("a.asm", "setb p1_0\n");
  ActiveText()->select(5, 9);
  cb_Kopieren(nullptr, nullptr);
  MyEdi* b = Doc("b.asm", "");
  Fl::focus(b);
  cb_Einf(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Text(), "p1_0");
}

TEST_F(EditCommands, WithoutDocumentNothingHappens) {
  Fl::copy("keep", 4, 1);
  FakeDialogs dialogs;
  cb_Auss(nullptr, nullptr);
  cb_Kopieren(nullptr, nullptr);
  cb_Einf(nullptr, nullptr);
  cb_Rueckg(nullptr, nullptr);
  cb_Wiederherstellen(nullptr, nullptr);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
  // Cut and copy left the clipboard alone: the first document pastes what was there.
  MyEdi* e = Doc("p.asm", "");
  Fl::focus(e);
  cb_Einf(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Text(), "keep");
}
