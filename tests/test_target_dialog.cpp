// The dialogs of this work as real widgets under the test display: "Zielsystem" through
// its menu item (the parts, the typed-in sizes of "Eigenes", refusals, every field in
// view at the smallest size, the project's target written to its file), and the input
// with offers through the real dialog seam (an offer fills the field, Enter confirms,
// Escape cancels).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>

#include <functional>
#include <string>
#include <vector>

#include "commands/settings_commands.h"
#include "editor/dialogs.h"
#include "editor/offer_dialog.h"
#include "editor/target_dialog.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"
#include "support/modal.h"
#include "workspace/workspace.h"

namespace {

int PartIndex(const char* name) {
  for (size_t i = 0; i < TargetParts().size(); ++i)
    if (std::string(TargetParts()[i].name) == name) return static_cast<int>(i);
  return -1;
}

// Runs "Zielsystem..." and lets `act` work the dialog once it shows.
void WithTargetDialog(std::function<void(TargetDialog&)> act) {
  WhenShown([act] {
    TargetDialog* d = TargetDialog::Showing();
    if (!d) return false;
    act(*d);
    return true;
  });
  cb_Zielsystem(nullptr, nullptr);
}

// Every widget below `g` that has no children of its own, with its window rectangle.
void Leaves(Fl_Group* g, std::vector<Fl_Widget*>* out) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* w = g->child(i);
    Fl_Group* inner = w->as_group();
    if (inner && inner->children() > 0 && !dynamic_cast<Fl_Browser_*>(w))
      Leaves(inner, out);
    else
      out->push_back(w);
  }
}

}  // namespace

TEST(TargetDialog, ChoosesThePartModelClockAndStack) {
  StartApp();
  FakeDialogs dialogs;
  struct Case {
    const char* name;
    const char* part;
    int model;
    const char* clock, *stack;
    TargetSettings want;
  } cases[] = {
      {"a part of the table", "AT89S52", 2, "24 MHz", "32", [] {
         TargetSettings t;
         t.part = "AT89S52";
         t.model = MemoryModel::Large;
         t.clock_hz = 24000000;
         t.stack_reserve = 32;
         return t;
       }()},
      {"a one-clock part, clock with a comma", "N76E003", 0, "16,6 MHz", "16", [] {
         TargetSettings t;
         t.part = "N76E003";
         t.clock_hz = 16600000;
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithTargetDialog([&](TargetDialog& d) {
      EXPECT_EQ(std::string(d.window()->label()), "Zielsystem");
      d.SelectPart(PartIndex(c.part));
      // A part of the table brings its sizes: the fields show them and take no typing.
      EXPECT_FALSE(d.code_input()->active());
      EXPECT_EQ(std::string(d.code_input()->value()),
                std::to_string(TargetParts()[static_cast<size_t>(PartIndex(c.part))].code_size));
      d.model_choice()->value(c.model);
      d.clock_input()->value(c.clock);
      d.stack_input()->value(c.stack);
      d.Confirm();
    });
    EXPECT_EQ(Ws().target().Current(), c.want);
    EXPECT_FALSE(Ws().target().FromProject());
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(TargetDialog, EigenesTakesTypedSizesAndRefusalsKeepTheDialogOpen) {
  StartApp();
  FakeDialogs dialogs;
  const TargetSettings before = Ws().target().Current();
  struct Case {
    const char* name;
    const char* field;  // which field is set wrong
    const char* value;
    const char* alert;
  } cases[] = {
      {"clock that is none", "clock", "schnell", "Zielsystem: Taktfrequenz --schnell-- ist keine"},
      {"code too large", "code", "70000", "Zielsystem: Programmspeicher --70000-- ist keine Zahl von 1 bis 65536"},
      {"stack larger than the RAM", "stack", "200", "Zielsystem: Stack-Reserve 200 Byte ist größer als der interne RAM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    WithTargetDialog([&](TargetDialog& d) {
      d.SelectPart(PartIndex(kCustomPart));
      EXPECT_TRUE(d.code_input()->active());
      d.code_input()->value("16384");
      d.iram_choice()->value(0);  // 128
      d.xram_input()->value("2048");
      d.clocks_input()->value("6");
      if (std::string(c.field) == "clock") d.clock_input()->value(c.value);
      if (std::string(c.field) == "code") d.code_input()->value(c.value);
      if (std::string(c.field) == "stack") d.stack_input()->value(c.value);
      d.Confirm();
      EXPECT_TRUE(d.window()->shown()) << "a refusal keeps the dialog";
      d.Cancel();
    });
    EXPECT_EQ(dialogs.Texts("alert"), std::vector<std::string>{c.alert});
    EXPECT_EQ(Ws().target().Current(), before);
  }
  // What was typed for "Eigenes" stays while another part is looked at.
  WithTargetDialog([&](TargetDialog& d) {
    d.SelectPart(PartIndex(kCustomPart));
    d.code_input()->value("16384");
    d.iram_choice()->value(0);
    d.xram_input()->value("2048");
    d.clocks_input()->value("6");
    d.SelectPart(PartIndex("8051"));
    d.SelectPart(PartIndex(kCustomPart));
    EXPECT_EQ(std::string(d.code_input()->value()), "16384");
    d.Confirm();
  });
  const TargetSizes s = SizesOf(Ws().target().Current());
  EXPECT_EQ(s.name, kCustomPart);
  EXPECT_EQ(s.code_size, 16384u);
  EXPECT_EQ(s.iram_size, 128u);
  EXPECT_EQ(s.xram_size, 2048u);
  EXPECT_EQ(s.clocks_per_cycle, 6);
}

TEST(TargetDialog, EveryFieldStaysInViewAtTheSmallestSize) {
  StartApp();
  FakeDialogs dialogs;
  struct Size {
    const char* name;
    bool smallest;
  } sizes[] = {{"as it opens", false}, {"smallest", true}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.name);
    WithTargetDialog([&](TargetDialog& d) {
      Fl_Double_Window* w = d.window();
      int minw = 0, minh = 0;
      w->get_size_range(&minw, &minh);
      if (size.smallest) w->size(minw, minh);
      Pump(0.2);
      std::vector<Fl_Widget*> leaves;
      Leaves(w, &leaves);
      for (Fl_Widget* a : leaves) {
        if (!a->visible()) continue;
        const std::string name = a->label() ? a->label() : "(unlabelled)";
        EXPECT_GE(a->x(), 0) << name;
        EXPECT_GE(a->y(), 0) << name;
        EXPECT_LE(a->x() + a->w(), w->w()) << name;
        EXPECT_LE(a->y() + a->h(), w->h()) << name;
        // Fields, choices and buttons keep a usable size.
        if (dynamic_cast<Fl_Input*>(a) || dynamic_cast<Fl_Choice*>(a) || dynamic_cast<Fl_Button*>(a)) {
          EXPECT_GE(a->h(), 20) << name;
          EXPECT_GE(a->w(), 60) << name;
        }
        for (Fl_Widget* b : leaves) {
          if (a == b || !b->visible() || !a->w() || !b->w()) continue;
          const bool apart = a->x() + a->w() <= b->x() || b->x() + b->w() <= a->x() ||
                             a->y() + a->h() <= b->y() || b->y() + b->h() <= a->y();
          EXPECT_TRUE(apart) << name << " overlaps " << (b->label() ? b->label() : "(unlabelled)");
        }
      }
      // The table still shows its heading and some parts.
      EXPECT_GE(d.parts()->h(), 60);
      d.Cancel();
    });
  }
}

TEST(TargetDialog, AnOpenProjectKeepsItsTargetInItsFile) {
  TempDir tmp("qw-target");
  StartApp();
  FakeDialogs dialogs;
  Project p;
  p.sources = {"main.c"};
  WriteFile(tmp / "main.c", "void main(void) {}\n");
  ASSERT_TRUE(Ws().project().Create(tmp / "t.qwp", p));
  const TargetSettings before = Ws().target().Default();
  WithTargetDialog([&](TargetDialog& d) {
    d.SelectPart(PartIndex("CH552"));
    d.Confirm();
  });
  EXPECT_TRUE(Ws().target().FromProject());
  EXPECT_EQ(Ws().target().Current().part, "CH552");
  EXPECT_NE(ReadFile(tmp / "t.qwp").find("baustein = CH552"), std::string::npos) << ReadFile(tmp / "t.qwp");
  EXPECT_EQ(Ws().target().Default(), before) << "the default stays";
  Ws().project().Close();
  EXPECT_EQ(Ws().target().Current(), before);
}

// The real input with offers, as the download and the Shell dialogs show it.
TEST(OfferDialog, AnOfferFillsTheFieldEnterConfirmsEscapeCancels) {
  StartApp();
  const std::vector<DlgOffer> offers = {{"Eins", "echo eins", "die erste"}, {"Zwei", "echo zwei", ""}};
  struct Case {
    const char* name;
    int pick;         // -1: none
    bool type;        // type over the field afterwards
    const char* key;  // how it ends: "Return" or "Escape"
    const char* want; // null: cancelled
  } cases[] = {
      {"the proposal as it is", -1, false, "Return", "Zielfunk x"},
      {"an offer", 0, false, "Return", "echo eins"},
      {"an offer, then edited", 1, true, "Return", "echo zwei!"},
      {"cancelled", 0, false, "Escape", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WhenShown([&] {
      OfferDialog* d = OfferDialog::Showing();
      if (!d) return false;
      EXPECT_EQ(std::string(d->window()->label()), "Befehl zum Download:");
      EXPECT_EQ(d->choice()->size() - 1, 2) << "two entries";
      if (c.pick >= 0) {
        d->Pick(c.pick);
        EXPECT_EQ(std::string(d->input()->value()), offers[static_cast<size_t>(c.pick)].text);
        if (!offers[static_cast<size_t>(c.pick)].note.empty()) {
          EXPECT_EQ(std::string(d->note()->label()), offers[static_cast<size_t>(c.pick)].note);
        }
      }
      if (c.type) {
        d->input()->insert_position(d->input()->size());
        d->input()->insert("!");
      }
      // The key as the toolkit delivers it to the dialog: the field does not take it,
      // "OK" takes Enter as its shortcut, and Escape closes the window.
      Fl::e_keysym = std::string(c.key) == "Return" ? FL_Enter : FL_Escape;
      Fl::e_state = 0;
      Fl::e_text = const_cast<char*>("");
      Fl::e_length = 0;
      Fl::handle(FL_KEYBOARD, d->window());
      return true;
    });
    const char* got = dlg_input_offers("Befehl zum Download:", "Zielfunk x", "Vorlage:", offers);
    if (c.want)
      EXPECT_STREQ(got, c.want);
    else
      EXPECT_EQ(got, nullptr);
    EXPECT_EQ(OfferDialog::Showing(), nullptr);
  }
}
