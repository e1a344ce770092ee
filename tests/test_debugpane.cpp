// The debug pane in a bare window under the test display: the values in hex and binary,
// the changed ones in another colour (in the drawn pixels too), the PSW flags and the
// register bank, the buttons with their German labels, when they are active and what
// they call, and the message line.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <memory>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/debugpane.h"
#include "support/gui.h"
#include "support/x11.h"

namespace {

class Pane : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "the GUI tests need a display";
    ASSERT_TRUE(WaitForDisplay(10));
    win = new Fl_Double_Window(DebugPane::Width(), 560, "Debug");
    pane = new DebugPane(0, 0, DebugPane::Width(), 560);
    win->end();
    win->show();
    Pump(0.2);
  }
  void TearDown() override { delete win; }

  std::string Text(const Fl_Box* b) { return b && b->label() ? b->label() : "(none)"; }
  bool Changed(const Fl_Box* b) { return b->labelcolor() == DebugPane::kChangedColor; }
  // The pane as it draws itself, into an image surface (out of reach of other windows
  // on the test display).
  std::unique_ptr<Fl_RGB_Image> Draw() {
    Fl_Image_Surface surf(pane->w(), pane->h());
    Fl_Surface_Device::push_current(&surf);
    surf.draw(pane, 0, 0);
    Fl_RGB_Image* img = surf.image();
    Fl_Surface_Device::pop_current();
    return std::unique_ptr<Fl_RGB_Image>(img);
  }
  // Pixels of about `colour` inside a box of the pane. Text is antialiased, so the inside
  // of a stroke comes near its colour without being exactly it; the tolerance keeps the
  // background and the other colours out (black and red differ by 255 in red).
  int Ink(const std::unique_ptr<Fl_RGB_Image>& img, const Fl_Box* b, Fl_Color colour) {
    const uint32_t want = RGBOf(colour);
    const uchar* px = reinterpret_cast<const uchar*>(img->data()[0]);
    const int ld = img->ld() ? img->ld() : img->w() * img->d();
    auto near = [](int a, int b) { return std::abs(a - b) <= 80; };
    int n = 0;
    for (int y = b->y() - pane->y(); y < b->y() - pane->y() + b->h(); ++y)
      for (int x = b->x() - pane->x(); x < b->x() - pane->x() + b->w(); ++x) {
        const uchar* p = px + y * ld + x * img->d();
        if (near(p[0], (want >> 16) & 0xFF) && near(p[1], (want >> 8) & 0xFF) && near(p[2], want & 0xFF))
          ++n;
      }
    return n;
  }

  Fl_Double_Window* win = nullptr;
  DebugPane* pane = nullptr;
};

CpuState Sample() {
  CpuState s;
  s.pc = 0x34;
  s.a = 0x5A;
  s.b = 0x01;
  s.psw = 0x18;  // bank 3
  s.sp = 0x07;
  s.dptr = 0x1234;
  for (int i = 0; i < 8; ++i) s.r[i] = 0x10 + i;
  s.port[0] = 0xFF;
  s.port[1] = 0xFE;
  s.port[2] = 0x05;
  s.port[3] = 0x80;
  s.clocks = 123456;
  return s;
}

}  // namespace

TEST_F(Pane, ValuesInHexAndBinary) {
  pane->Show(Sample());
  struct Case {
    DebugPane::Field f;
    const char* hex;
    const char* bin;  // nullptr: no binary column
  } cases[] = {
      {DebugPane::kPC, "0x0034", nullptr},      {DebugPane::kA, "0x5A", "01011010"},
      {DebugPane::kB, "0x01", "00000001"},      {DebugPane::kPSW, "0x18", "00011000"},
      {DebugPane::kSP, "0x07", "00000111"},     {DebugPane::kDPTR, "0x1234", nullptr},
      {DebugPane::kR0, "0x10", "00010000"},     {DebugPane::kR7, "0x17", "00010111"},
      {DebugPane::kP0, "0xFF", "11111111"},     {DebugPane::kP1, "0xFE", "11111110"},
      {DebugPane::kP2, "0x05", "00000101"},     {DebugPane::kP3, "0x80", "10000000"},
      {DebugPane::kClocks, "123456", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(Text(pane->Value(c.f)), c.hex);
    if (c.bin)
      EXPECT_EQ(Text(pane->Binary(c.f)), c.bin);
    else
      EXPECT_EQ(pane->Binary(c.f), nullptr);
    EXPECT_FALSE(Changed(pane->Value(c.f))) << "nothing is marked on the first state";
  }
  const char* flags[8] = {"CY=0", "AC=0", "F0=0", "RS1=1", "RS0=1", "OV=0", "F1=0", "P=0"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(pane->Flag(i)), flags[i]);
  EXPECT_EQ(Text(pane->BankLabel()), "Registerbank 3");
}

TEST_F(Pane, ChangedValuesStandOut) {
  CpuState s = Sample();
  pane->Show(s);
  s.a = 0x5B;
  s.psw = 0x98;  // CY set
  s.port[1] = 0xFF;
  s.pc = 0x36;
  s.clocks += 24;
  pane->Show(s);
  Pump(0.2);

  const DebugPane::Field changed[] = {DebugPane::kA, DebugPane::kPSW, DebugPane::kP1,
                                      DebugPane::kPC, DebugPane::kClocks};
  const DebugPane::Field same[] = {DebugPane::kB, DebugPane::kSP, DebugPane::kDPTR, DebugPane::kR0,
                                   DebugPane::kP0, DebugPane::kP2};
  for (DebugPane::Field f : changed) EXPECT_TRUE(Changed(pane->Value(f))) << f;
  for (DebugPane::Field f : same) EXPECT_FALSE(Changed(pane->Value(f))) << f;
  EXPECT_TRUE(Changed(pane->Binary(DebugPane::kA)));
  EXPECT_TRUE(Changed(pane->Flag(0))) << "CY";
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(Changed(pane->Flag(i))) << kPswFlags[i].name;
  EXPECT_FALSE(Changed(pane->BankLabel()));

  // What the pane draws: the changed value in its colour, the others without it.
  auto shot = Draw();
  ASSERT_TRUE(shot && shot->d() == 3);
  EXPECT_GE(Ink(shot, pane->Value(DebugPane::kA), DebugPane::kChangedColor), 3);
  EXPECT_GE(Ink(shot, pane->Binary(DebugPane::kP1), DebugPane::kChangedColor), 3);
  EXPECT_EQ(Ink(shot, pane->Value(DebugPane::kB), DebugPane::kChangedColor), 0);
  EXPECT_GE(Ink(shot, pane->Value(DebugPane::kB), FL_BLACK), 3);

  // A step that changes nothing else: the marks go from what stayed the same.
  s.pc = 0x38;
  pane->Show(s);
  EXPECT_FALSE(Changed(pane->Value(DebugPane::kA)));
  EXPECT_FALSE(Changed(pane->Flag(0)));
  EXPECT_TRUE(Changed(pane->Value(DebugPane::kPC)));

  // A new bank is marked with its label; after Clear nothing is marked.
  s.psw = 0x08;
  pane->Show(s);
  EXPECT_EQ(Text(pane->BankLabel()), "Registerbank 1");
  EXPECT_TRUE(Changed(pane->BankLabel()));
  pane->Clear();
  EXPECT_EQ(Text(pane->Value(DebugPane::kA)), "-");
  pane->Show(s);
  EXPECT_FALSE(Changed(pane->Value(DebugPane::kPC)));
}

TEST_F(Pane, ButtonsAndMessages) {
  const char* labels[DebugPane::kButtonCount] = {"Schritt", "Weiter", "Anhalten",
                                                 "Zur\xC3\xBC" "cksetzen", "Beenden",
                                                 "Prozedurschritt", "R\xC3\xBC" "cksprung",
                                                 "Bis Cursor"};
  std::vector<int> called;
  pane->on_step = [&] { called.push_back(DebugPane::kStep); };
  pane->on_continue = [&] { called.push_back(DebugPane::kContinue); };
  pane->on_halt = [&] { called.push_back(DebugPane::kHalt); };
  pane->on_reset = [&] { called.push_back(DebugPane::kReset); };
  pane->on_quit = [&] { called.push_back(DebugPane::kQuit); };
  pane->on_step_over = [&] { called.push_back(DebugPane::kStepOver); };
  pane->on_step_out = [&] { called.push_back(DebugPane::kStepOut); };
  pane->on_run_to_cursor = [&] { called.push_back(DebugPane::kRunToCursor); };
  for (int b = 0; b < DebugPane::kButtonCount; ++b) {
    Fl_Button* btn = pane->button(static_cast<DebugPane::Button>(b));
    EXPECT_STREQ(btn->label(), labels[b]);
    EXPECT_TRUE(btn->visible_r());
    btn->do_callback();
  }
  EXPECT_EQ(called, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  // Which buttons can be pressed: none without a session; all but "Anhalten" while it
  // stands; only "Anhalten" and "Beenden" while it runs.
  struct Case {
    DebugPane::Mode mode;
    bool active[DebugPane::kButtonCount];
  } modes[] = {
      {DebugPane::kIdle, {false, false, false, false, false, false, false, false}},
      {DebugPane::kStopped, {true, true, false, true, true, true, true, true}},
      {DebugPane::kRunning, {false, false, true, false, true, false, false, false}},
  };
  for (const Case& c : modes) {
    pane->SetMode(c.mode);
    for (int b = 0; b < DebugPane::kButtonCount; ++b)
      EXPECT_EQ(pane->button(static_cast<DebugPane::Button>(b))->active() != 0, c.active[b])
          << "mode " << c.mode << ", " << labels[b];
  }

  pane->SetMessage("Haltepunkt in Zeile 19");
  EXPECT_EQ(Text(pane->Message()), "Haltepunkt in Zeile 19");
  EXPECT_EQ(pane->Message()->labelcolor(), FL_FOREGROUND_COLOR);
  pane->SetMessage("Der Simulator s51 wurde unerwartet beendet (Signal 9).", true);
  EXPECT_EQ(pane->Message()->labelcolor(), DebugPane::kFaultColor);
  auto shot = Draw();
  ASSERT_TRUE(shot && shot->d() == 3);
  EXPECT_GE(Ink(shot, pane->Message(), DebugPane::kFaultColor), 3);
  // The message area lies inside the window, below the buttons.
  EXPECT_GT(pane->Message()->y(), pane->button(DebugPane::kQuit)->y());
  EXPECT_LE(pane->Message()->y() + pane->Message()->h(), win->h());
}
