// The widget tree that start-up builds, and the window's refusal to be closed.
#include <FL/Fl.H>
#include <FL/Fl_Pack.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/EdiTbar.h"
#include "app/app.h"
#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "app/debugpane.h"
#include "app/layout.h"
#include "app/msgpane.h"
#include "app/menu.h"
#include "support/gui.h"
#include "support/harness.h"

namespace {

struct Geometry {
  const char* name;
  Fl_Widget* w;
  int x, y, width, height;
  const char* label;
};

}  // namespace

TEST(MainWindow, WidgetTreeAfterStartUp) {
  // The program as start-up builds it, before it shows the window; it ends with the case.
  delete App::Current();
  new App;
  // Built at its smallest size (start-up then gives it its kept or first size): menu
  // bar, tool bar and status bar around the work area, the message pane under the tabs.
  ASSERT_EQ(Win()->w(), kWindowMinW);
  ASSERT_EQ(Win()->h(), kWindowMinH);
  const int W = kWindowMinW, H = kWindowMinH, pane = 160;
  const Geometry rows[] = {
      {"menu bar", Menu(), 0, 0, W, 25, nullptr},
      {"tool-bar frame", Win()->toolbar()->parent(), 0, 25, 33, H - 25 - 28, nullptr},
      {"tool bar", Win()->toolbar(), 0, 25, 33, H - 25 - 28, nullptr},
      {"work area", Win()->work_area(), 33, 25, W - 33, H - 25 - 28, nullptr},
      {"tab group", Tabs(), 33, 25, W - 33, H - 25 - 28 - pane, nullptr},
      {"message pane", Win()->messages(), 33, H - 28 - pane, W - 33, pane, nullptr},
      {"status bar", Win()->status_bar(), 0, H - 28, W, 28, nullptr},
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
  EXPECT_STREQ(Win()->line_field()->label(), "Zeile:");
  EXPECT_STREQ(Win()->column_field()->label(), "Spalte:");
  EXPECT_LT(Win()->line_field()->x() + Win()->line_field()->w(), Win()->column_field()->x());
  EXPECT_STREQ(Win()->label(), "Quarzwerk - ");
  EXPECT_EQ(Win()->labelsize(), 18);

  // Parents: the window holds one column; the work area the tabs and the message pane,
  // the debug pane only while it shows.
  ASSERT_EQ(Win()->children(), 1);
  Fl_Group* root = Win()->child(0)->as_group();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Win()->resizable(), root);
  ASSERT_EQ(root->children(), 3);
  EXPECT_EQ(root->child(0), Menu());
  EXPECT_EQ(root->child(2), Win()->status_bar());
  EXPECT_EQ(Win()->toolbar()->parent()->parent(), root->child(1));
  EXPECT_EQ(Win()->work_area()->parent(), root->child(1));
  ASSERT_EQ(Win()->work_area()->children(), 2);
  EXPECT_EQ(Win()->work_area()->child(0), Tabs());
  EXPECT_EQ(Win()->work_area()->child(1), Win()->messages());
  EXPECT_TRUE(Win()->MessagePaneShown());
  ASSERT_NE(Win()->debug_pane(), nullptr);
  EXPECT_EQ(Win()->debug_pane()->parent(), nullptr);
  EXPECT_FALSE(Win()->debug_pane()->visible());
  EXPECT_EQ(Win()->line_field()->parent(), Win()->status_bar());
  EXPECT_EQ(Win()->column_field()->parent(), Win()->status_bar());

  EXPECT_EQ(Menu()->labelsize(), 16);
  EXPECT_EQ(Menu()->menu(), menu_mmenu);
  EXPECT_EQ(Tabs()->box(), FL_DOWN_FRAME);
  EXPECT_EQ(Tabs()->children(), 0);
  EXPECT_EQ(Tabs()->callback(), reinterpret_cast<Fl_Callback*>(MainWindow::cb_tbs));
  EXPECT_EQ(Win()->callback(), reinterpret_cast<Fl_Callback*>(MainWindow::cb_win_app));
  EXPECT_STREQ(Win()->line_field()->value(), "0001");
  EXPECT_STREQ(Win()->column_field()->value(), "001");

  EXPECT_EQ(Win()->toolbar()->type(), Fl_Pack::VERTICAL);
  EXPECT_EQ(Win()->toolbar()->box(), FL_NO_BOX);
  EXPECT_EQ(Win()->toolbar()->spacing(), 1);
  EXPECT_EQ(Win()->toolbar()->color(), FL_BACKGROUND_COLOR);
  EXPECT_EQ(Win()->toolbar()->selection_color(), FL_BACKGROUND_COLOR);
  EXPECT_EQ(Win()->toolbar()->labelsize(), 14);
  EXPECT_EQ(Win()->toolbar()->when(), FL_WHEN_RELEASE);
  EXPECT_EQ(Win()->toolbar()->align(), FL_ALIGN_CENTER);

  // A smallest size, and no largest: the window may fill any screen.
  int minw, minh, maxw, maxh, dw, dh, aspect;
  Win()->get_size_range(&minw, &minh, &maxw, &maxh, &dw, &dh, &aspect);
  EXPECT_EQ(minw, kWindowMinW);
  EXPECT_EQ(minh, kWindowMinH);
  EXPECT_EQ(maxw, 0);
  EXPECT_EQ(maxh, 0);
  EXPECT_EQ(dw, 0);
  EXPECT_EQ(dh, 0);
  EXPECT_EQ(aspect, 0);

  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(Ws().docs().Path().c_str(), cwd);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(ActiveText(), nullptr);
  EXPECT_EQ(ActiveStyles(), nullptr);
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
  NewApp();  // what start-up does in that folder
  EXPECT_STREQ(Ws().docs().Path().c_str(), "");
  EXPECT_STREQ(Win()->label(), "Quarzwerk - ");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(MainWindow, EscapeAndCloseRequestLeaveWindowOpen) {
  StartApp();
  ASSERT_TRUE(Win()->shown());
  // Escape arrives at the window as a shortcut nobody took.
  Fl::e_keysym = FL_Escape;
  Fl::handle(FL_SHORTCUT, Win());
  // The window manager's close request calls the window's callback.
  Win()->do_callback();
  Pump();
  EXPECT_TRUE(Win()->shown());
  EXPECT_TRUE(Win()->visible());
}
