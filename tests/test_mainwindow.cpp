// The widget tree that start-up builds, and the window's refusal to be closed.
#include <FL/Fl.H>
#include <FL/Fl_Pack.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/EdiTbar.h"
#include "app/app.h"
#include "app/debug_ui.h"
#include "app/debugpane.h"
#include "app/layout.h"
#include "app/msgpane.h"
#include "app/menu.h"
#include "support/gui.h"

namespace {

struct Geometry {
  const char* name;
  Fl_Widget* w;
  int x, y, width, height;
  const char* label;
};

}  // namespace

TEST(MainWindow, WidgetTreeAfterStartUp) {
  // The first case of the binary: the window it builds is the one StartApp() shows later.
  BuildMainWindow();
  // Built at its smallest size (start-up then gives it its kept or first size): menu
  // bar, tool bar and status bar around the work area, the message pane under the tabs.
  ASSERT_EQ(win_app->w(), kWindowMinW);
  ASSERT_EQ(win_app->h(), kWindowMinH);
  const int W = kWindowMinW, H = kWindowMinH, pane = 160;
  const Geometry rows[] = {
      {"menu bar", mmenu, 0, 0, W, 25, nullptr},
      {"tool-bar frame", etb->parent(), 0, 25, 33, H - 25 - 28, nullptr},
      {"tool bar", etb, 0, 25, 33, H - 25 - 28, nullptr},
      {"work area", work_area, 33, 25, W - 33, H - 25 - 28, nullptr},
      {"tab group", tbs, 33, 25, W - 33, H - 25 - 28 - pane, nullptr},
      {"message pane", msgpane, 33, H - 28 - pane, W - 33, pane, nullptr},
      {"status bar", StatusGrp, 0, H - 28, W, 28, nullptr},
  };
  for (const Geometry& g : rows) {
    SCOPED_TRACE(g.name);
    ASSERT_NE(g.w, nullptr);
    EXPECT_EQ(g.w->x(), g.x);
    EXPECT_EQ(g.w->y(), g.y);
    EXPECT_EQ(g.w->w(), g.width);
    EXPECT_EQ(g.w->h(), g.height);
    if (g.label) EXPECT_STREQ(g.w->label(), g.label);
    else EXPECT_EQ(g.w->label(), nullptr);
  }
  EXPECT_STREQ(foZeile->label(), "Zeile:");
  EXPECT_STREQ(foSpalte->label(), "Spalte:");
  EXPECT_LT(foZeile->x() + foZeile->w(), foSpalte->x());
  EXPECT_STREQ(win_app->label(), "Quarzwerk - ");
  EXPECT_EQ(win_app->labelsize(), 18);

  // Parents: the window holds one column; the work area the tabs and the message pane,
  // the debug pane only while it shows.
  ASSERT_EQ(win_app->children(), 1);
  Fl_Group* root = win_app->child(0)->as_group();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(win_app->resizable(), root);
  ASSERT_EQ(root->children(), 3);
  EXPECT_EQ(root->child(0), mmenu);
  EXPECT_EQ(root->child(2), StatusGrp);
  EXPECT_EQ(etb->parent()->parent(), root->child(1));
  EXPECT_EQ(work_area->parent(), root->child(1));
  ASSERT_EQ(work_area->children(), 2);
  EXPECT_EQ(work_area->child(0), tbs);
  EXPECT_EQ(work_area->child(1), msgpane);
  EXPECT_TRUE(MessagePaneShown());
  ASSERT_NE(TheDebugPane(), nullptr);
  EXPECT_EQ(TheDebugPane()->parent(), nullptr);
  EXPECT_FALSE(TheDebugPane()->visible());
  EXPECT_EQ(foZeile->parent(), StatusGrp);
  EXPECT_EQ(foSpalte->parent(), StatusGrp);

  EXPECT_EQ(mmenu->labelsize(), 16);
  EXPECT_EQ(mmenu->menu(), menu_mmenu);
  EXPECT_EQ(tbs->box(), FL_DOWN_FRAME);
  EXPECT_EQ(tbs->children(), 0);
  EXPECT_EQ(tbs->callback(), reinterpret_cast<Fl_Callback*>(cb_tbs));
  EXPECT_EQ(win_app->callback(), reinterpret_cast<Fl_Callback*>(cb_win_app));
  EXPECT_STREQ(foZeile->value(), "0001");
  EXPECT_STREQ(foSpalte->value(), "001");

  EXPECT_EQ(etb->type(), Fl_Pack::VERTICAL);
  EXPECT_EQ(etb->box(), FL_NO_BOX);
  EXPECT_EQ(etb->spacing(), 1);
  EXPECT_EQ(etb->color(), FL_BACKGROUND_COLOR);
  EXPECT_EQ(etb->selection_color(), FL_BACKGROUND_COLOR);
  EXPECT_EQ(etb->labelsize(), 14);
  EXPECT_EQ(etb->when(), FL_WHEN_RELEASE);
  EXPECT_EQ(etb->align(), FL_ALIGN_CENTER);

  // A smallest size, and no largest: the window may fill any screen.
  int minw, minh, maxw, maxh, dw, dh, aspect;
  win_app->get_size_range(&minw, &minh, &maxw, &maxh, &dw, &dh, &aspect);
  EXPECT_EQ(minw, kWindowMinW);
  EXPECT_EQ(minh, kWindowMinH);
  EXPECT_EQ(maxw, 0);
  EXPECT_EQ(maxh, 0);
  EXPECT_EQ(dw, 0);
  EXPECT_EQ(dh, 0);
  EXPECT_EQ(aspect, 0);

  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(filename, cwd);
  EXPECT_EQ(ae, nullptr);
  EXPECT_EQ(txtbuf, nullptr);
  EXPECT_EQ(stlbuf, nullptr);
  // The group that was current at the start is current again.
  EXPECT_EQ(Fl_Group::current(), nullptr);
}

TEST(MainWindow, StartDirectoryTooLongLeavesFilenameEmpty) {
  TempDir tmp;
  std::string deep = tmp.path();
  while (deep.size() < 300) {
    deep += "/verzeichnis_mit_langem_namen";
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  StartApp();
  ASSERT_EQ(chdir(deep.c_str()), 0);
  SetStartDirectory();  // what start-up does in that folder
  EXPECT_STREQ(filename, "");
  EXPECT_STREQ(win_app->label(), "Quarzwerk - ");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(MainWindow, EscapeAndCloseRequestLeaveWindowOpen) {
  StartApp();
  ASSERT_TRUE(win_app->shown());
  // Escape arrives at the window as a shortcut nobody took.
  Fl::e_keysym = FL_Escape;
  Fl::handle(FL_SHORTCUT, win_app);
  // The window manager's close request calls the window's callback.
  win_app->do_callback();
  Pump();
  EXPECT_TRUE(win_app->shown());
  EXPECT_TRUE(win_app->visible());
}
