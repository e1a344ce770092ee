// Ctrl+T typed on the real keyboard path marks the character at the cursor in cyan.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/platform.H>

#include <string>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

TEST(RealWindowBookmark, CtrlTShowsCyanBackgroundAtCursor) {
  StartApp();
  TempDir tmp;
  FakeDialogs dialogs;
  WriteFile(tmp / "b.asm", "nop\n\tmov a,#1\n");
  dialogs.files.push_back(tmp / "b.asm");
  cb_Oeffnen(nullptr, nullptr);
  Pump(0.3);

  const int pos = 5;  // the 'm' of mov
  Active()->insert_position(pos);
  Fl::focus(Active());
  Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
  Pump(0.2);
  Xdo("key ctrl+t");
  Pump(0.5);
  ASSERT_EQ(Active()->vLZArr.size(), 1u) << "Ctrl+T did not reach the program";
  EXPECT_EQ(Active()->vLZArr[0].iPos, pos);

  int x = 0, y = 0;
  ASSERT_TRUE(Active()->position_to_xy(pos, &x, &y));
  int cw = 0, cy = 0;
  Active()->position_to_xy(pos + 1, &cw, &cy);
  cw -= x;
  const int lh = 18;
  Shot shot = Grab(fl_xid(Win()));
  ASSERT_GT(shot.w, 0);
  uint32_t cyan = RGBOf(FL_CYAN);
  int marked = shot.Count(cyan, x, y, cw, lh);
  int beside = shot.Count(cyan, x + cw, y, cw * 3, lh);
  if (marked < cw * lh / 2 || beside != 0) {
    std::string path = tmp / "bookmark.ppm";
    shot.SavePPM(path);
    // Keep the picture beside the test results.
    std::string keep = std::string(QW_BINARY_DIR) + "/tests/RealWindowBookmark.ppm";
    shot.SavePPM(keep);
    ADD_FAILURE() << "cyan cell pixels " << marked << ", beside " << beside << "; screenshot " << keep;
  }
}
