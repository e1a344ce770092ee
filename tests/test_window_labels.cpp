// File names appear literally in the tabs and in the window title, also when they hold
// the characters that toolkit labels take as markup ('@' for symbols, '&' for a
// shortcut underline).
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

struct Span {
  int from = -1, to = -1;  // window x range [from, to)
};

// Where the tab of `e` lies in the tab row, found by asking the tab group what is
// under each pixel.
Span TabOf(MyEdi* e) {
  Span s;
  int y = Tabs()->y() + 8;
  for (int x = Tabs()->x(); x < Tabs()->x() + Tabs()->w(); ++x) {
    if (Tabs()->which(x, y) != e) continue;
    if (s.from < 0) s.from = x;
    s.to = x + 1;
  }
  return s;
}

// Width in pixels of the dark ink inside the tab, away from its frame.
int InkWidth(const Shot& shot, Span tab) {
  int first = -1, last = -1;
  for (int x = tab.from + 4; x < tab.to - 4; ++x)
    for (int y = Tabs()->y() + 5; y < Active()->y() - 1; ++y) {
      uint32_t p = shot.at(x, y);
      int lum = ((p >> 16) & 255) * 3 + ((p >> 8) & 255) * 6 + (p & 255);
      if (lum < 10 * 110) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}

std::string WindowName() {
  std::string out = Xdo("getwindowname " + std::to_string(fl_xid(Win())));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

TEST(RealWindowLabels, FileNamesAreShownLiterally) {
  StartApp();
  TempDir tmp;
  FakeDialogs dialogs;
  const std::vector<std::string> names = {"plain.asm", "@square.asm", "@>.c", "a&b.asm", "x@@y.c"};
  std::vector<MyEdi*> editors;
  for (const std::string& n : names) {
    editors.push_back(dialogs.OpenFile(tmp / n, "nop\n"));
    SCOPED_TRACE(n);
    EXPECT_STREQ(editors.back()->label(), n.c_str());
    PumpUntil([&] { return WindowName() == "Quarzwerk - " + tmp / n; }, 2);
    EXPECT_EQ(WindowName(), "Quarzwerk - " + tmp / n);
  }
  Pump(0.3);

  Shot shot = Grab(fl_xid(Win()));
  ASSERT_GT(shot.w, 0);
  std::string problems;
  for (size_t i = 0; i < names.size(); ++i) {
    MyEdi* e = editors[i];
    Span tab = TabOf(e);
    fl_font(e->labelfont(), e->labelsize());
    int want = static_cast<int>(fl_width(names[i].c_str()));
    int got = InkWidth(shot, tab);
    // One character more or less is about 8 pixels.
    if (tab.from < 0 || got < want - 4 || got > want + 1)
      problems += "\n  " + names[i] + ": ink " + std::to_string(got) + " px, text " +
                  std::to_string(want) + " px wide, tab " + std::to_string(tab.from) + "-" +
                  std::to_string(tab.to);
  }
  if (!problems.empty()) {
    std::string keep = std::string(QW_BINARY_DIR) + "/tests/RealWindowLabels.ppm";
    shot.SavePPM(keep);
    ADD_FAILURE() << "tab labels not drawn as the file names:" << problems << "\nscreenshot " << keep;
  }
}
