// The widget tree that start-up builds, and the window's refusal to be closed.
#include <FL/Fl.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Pack.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/EdiTbar.h"
#include "app/app.h"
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
  const Geometry rows[] = {
      {"menu bar", mmenu, 0, 0, 940, 25, nullptr},
      {"tool-bar frame", etb->parent(), 0, 25, 33, 532, nullptr},
      {"tool bar", etb, 0, 25, 33, 532, nullptr},
      {"tabs and pane", work_tile, 33, 33, 757, 532, nullptr},
      {"tab group", tbs, 33, 33, 757, 372, nullptr},
      {"message pane", bottom_area, 33, 405, 757, 160, nullptr},
      {"status bar", StatusGrp, 30, 565, 760, 28, nullptr},
      {"line field", foZeile, 82, 569, 100, 20, "Zeile:"},
      {"column field", foSpalte, 249, 569, 100, 20, "Spalte:"},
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
  EXPECT_EQ(win_app->w(), 792);
  EXPECT_EQ(win_app->h(), 593);
  EXPECT_STREQ(win_app->label(), "Quarzwerk - ");
  EXPECT_EQ(win_app->labelsize(), 18);
  EXPECT_EQ(win_app->resizable(), work_tile);

  // Parents, in creation order.
  ASSERT_EQ(win_app->children(), 4);
  EXPECT_EQ(win_app->child(0), mmenu);
  EXPECT_EQ(win_app->child(1), etb->parent());
  EXPECT_EQ(win_app->child(2), work_tile);
  EXPECT_EQ(win_app->child(3), StatusGrp);
  EXPECT_EQ(tbs->parent(), work_tile);
  EXPECT_EQ(bottom_area->parent(), work_tile);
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

  int minw, minh, maxw, maxh, dw, dh, aspect;
  win_app->get_size_range(&minw, &minh, &maxw, &maxh, &dw, &dh, &aspect);
  EXPECT_EQ(minw, 800);
  EXPECT_EQ(minh, 600);
  EXPECT_EQ(maxw, 1600);
  EXPECT_EQ(maxh, 1200);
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
