#include <gtest/gtest.h>

#include "app/app.h"
#include "support/gui.h"

TEST(MainWindow, StartsWithTitle) {
  StartApp();
  EXPECT_STREQ(win_app->label(), "Quarzwerk - ");
}
