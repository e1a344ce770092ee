// Lines of any length open, scroll, take typing and save in the real window, show their
// text, and never draw anything the X server refuses (a refused request ended the
// process before).
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <FL/Fl.H>
#include <FL/platform.H>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "editor/MyEdi.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

int x_errors = 0;
std::string last_x_error;

int CountXError(Display* d, XErrorEvent* e) {
  ++x_errors;
  char text[128];
  XGetErrorText(d, e->error_code, text, sizeof text);
  last_x_error = std::string(text) + " (request " + std::to_string(e->request_code) + ")";
  return 0;
}

std::string Repeat(const std::string& s, size_t bytes) {
  std::string r;
  while (r.size() < bytes) r += s;
  return r.substr(0, bytes);
}

// Dark pixels in the text area of the editor: its text is drawn.
int InkInView(MyEdi* e) {
  Shot shot = Grab(fl_xid(Win()));
  int ink = 0;
  for (int y = e->y() + 5; y < e->y() + e->h() - 20 && y < shot.h; ++y)
    for (int x = e->x() + 50; x < e->x() + e->w() - 20 && x < shot.w; ++x) {
      uint32_t p = shot.at(x, y);
      if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 100) ++ink;
    }
  return ink;
}

}  // namespace

TEST(RealWindowLongLine, OpensScrollsTakesTypingAndSaves) {
  StartApp();
  XSetErrorHandler(CountXError);
  TempDir tmp;
  FakeDialogs dialogs;
  const std::string code = Repeat("mov a,#1 ", 300000);
  const std::string c2mb = Repeat("x = x + 1; ", 2000000);
  struct Case {
    const char* what;
    const char* name;
    std::string text;
    std::vector<std::string> keys;  // xdotool key names, in order
    std::string saved;
    std::string clipboard;          // copied before the keys when not empty
  } cases[] = {
      {"300,000 x in a text file", "x.txt", std::string(300000, 'x'), {"ctrl+End", "y", "z"},
       std::string(300000, 'x') + "yz", ""},
      {"300 K assembler comment", "c.asm", "; " + std::string(300000, 'c') + "\n",
       {"ctrl+End", "Left", "exclam"}, "; " + std::string(300000, 'c') + "!\n", ""},
      {"';' typed at the start of a 300 K code line", "code.asm", code + "\n",
       {"semicolon", "ctrl+End"}, ";" + code + "\n", ""},
      {"2 MB single line", "big.c", c2mb, {"ctrl+End", "y"}, c2mb + "y", ""},
      // Long lines made while editing.
      {"two 2000-byte lines joined with Delete", "j.txt",
       std::string(2000, 'a') + "\n" + std::string(2000, 'b') + "\n", {"End", "Delete"},
       std::string(2000, 'a') + std::string(2000, 'b') + "\n", ""},
      {"300 K pasted into a short line", "p.txt", "abc\n", {"ctrl+v", "End"},
       std::string(300000, 'p') + "abc\n", std::string(300000, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyEdi* e = dialogs.OpenFile(tmp / c.name, c.text);
    ASSERT_EQ(Text(), c.text);
    Pump(0.3);
    Fl::focus(e);
    Xdo("windowfocus --sync " + std::to_string(fl_xid(Win())));
    Pump(0.2);
    ASSERT_EQ(e->insert_position(), 0);
    if (!c.clipboard.empty()) Fl::copy(c.clipboard.data(), static_cast<int>(c.clipboard.size()), 1);

    for (const std::string& k : c.keys) {
      int before = e->buffer()->length() * 3 + e->insert_position();
      Xdo("key " + k);
      // Each key either moves the cursor or adds a character.
      EXPECT_TRUE(PumpUntil([&] { return e->buffer()->length() * 3 + e->insert_position() != before; }, 120))
          << "key " << k << " not taken";
    }
    PumpUntil([&] { return !Win()->damage(); }, 30);
    Pump(0.3);
    // The view shows the end of the line; it is not left blank.
    if (InkInView(e) < 500) {
      std::string keep = std::string(QW_BINARY_DIR) + "/tests/RealWindowLongLine-" + c.name + ".ppm";
      Grab(fl_xid(Win())).SavePPM(keep);
      ADD_FAILURE() << "no text drawn; screenshot " << keep;
    }

    Xdo("key ctrl+s");
    EXPECT_TRUE(PumpUntil([&] { return ReadFile(tmp / c.name) == c.saved; }, 60)) << "not saved";
    EXPECT_EQ(e->GetFlag(EF_MODIFIED), 0);
    EXPECT_EQ(x_errors, 0) << last_x_error;
  }
}
