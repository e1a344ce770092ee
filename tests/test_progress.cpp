// Long work in one go (open, save, replace-all) shows its progress in the status bar,
// drops other input meanwhile and stops on Escape: an open makes no tab, a save leaves
// the old file as it was, a replace-all changes nothing.
#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <dirent.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "editor/replace_dialog.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// What the user does at the first turn of the event loop inside the work.
struct Meanwhile {
  bool progress_shown = false;
  std::string progress_text;
  size_t documents = 0;
  bool escape = true;
};

void AtFirstTurn(void* v) {
  Meanwhile* m = static_cast<Meanwhile*>(v);
  m->progress_shown = Win()->progress()->visible();
  m->progress_text = Win()->progress()->label() ? Win()->progress()->label() : "";
  // A key and a click for other commands are dropped while the work runs.
  PressShortcut('n', FL_CTRL);
  Fl::e_x = Fl::e_y = 10;
  Fl::handle(FL_PUSH, Win());
  Fl::handle(FL_RELEASE, Win());
  m->documents = Ws().docs().All().size();
  if (m->escape) PressShortcut(FL_Escape);
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApp();
    // Every step of the work turns the event loop and shows its progress.
    Ws().work().SetTimes(0, 0);
    for (int i = 0; i < lines; ++i) big += "\tnop ; Zeile 1\n";
  }
  void TearDown() override { Ws().work().SetTimes(LongWork::kShowAfter, LongWork::kTurnEvery); }
  // Runs `command` with the user's doings at the first turn of the event loop inside it.
  void Run(const std::function<void()>& command) {
    Fl::add_timeout(0.0, AtFirstTurn, &meanwhile);
    command();
    Fl::remove_timeout(AtFirstTurn, &meanwhile);
  }
  std::vector<std::string> Files() {
    std::vector<std::string> v;
    if (DIR* d = opendir(tmp.path().c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) v.push_back(e->d_name);
      closedir(d);
    }
    return v;
  }
  TempDir tmp;
  FakeDialogs dialogs;
  Meanwhile meanwhile;
  const int lines = (20 << 20) / 16;
  std::string big;  // `lines` lines, about 19 MB: three pieces to read or write
};

}  // namespace

TEST_F(Progress, EscapeStopsAnOpenAndNoTabIsMade) {
  WriteFile(tmp / "big.asm", big);
  dialogs.files.push_back(tmp / "big.asm");
  Run([] { cb_Oeffnen(nullptr, nullptr); });
  EXPECT_TRUE(meanwhile.progress_shown);
  EXPECT_EQ(meanwhile.progress_text.rfind("Öffnen von big.asm ", 0), 0u) << meanwhile.progress_text;
  EXPECT_EQ(meanwhile.documents, 0u) << "Ctrl+N was dropped";
  EXPECT_TRUE(Ws().docs().All().empty());
  EXPECT_EQ(dialogs.Texts("message").size(), 0u);
  EXPECT_FALSE(Win()->progress()->visible());
  EXPECT_FALSE(Ws().work().Running());
  // Without Escape the same file opens, and the keys work again afterwards.
  meanwhile.escape = false;
  dialogs.files.push_back(tmp / "big.asm");
  Run([] { cb_Oeffnen(nullptr, nullptr); });
  ASSERT_EQ(Ws().docs().All().size(), 1u);
  EXPECT_EQ(meanwhile.documents, 0u);
  EXPECT_EQ(ActiveText()->length(), static_cast<int>(big.size()));
  PressShortcut('n', FL_CTRL);
  EXPECT_EQ(Ws().docs().All().size(), 2u);
}

TEST_F(Progress, EscapeStopsASaveAndTheOldFileStays) {
  const std::string old = "; the old text\n";
  WriteFile(tmp / "big.asm", old);
  MyEdi* e = OpenTab(tmp / "big.asm");
  ASSERT_TRUE(e);
  e->buffer()->text(big.c_str());
  Run([] { cb_Speichern(nullptr, nullptr); });
  EXPECT_TRUE(meanwhile.progress_shown);
  EXPECT_EQ(meanwhile.progress_text.rfind("Speichern von big.asm ", 0), 0u) << meanwhile.progress_text;
  EXPECT_EQ(ReadFile(tmp / "big.asm"), old);
  EXPECT_EQ(Files(), std::vector<std::string>{"big.asm"}) << "no temporary file is left";
  EXPECT_TRUE(e->GetFlag(EF_MODIFIED));
  EXPECT_EQ(dialogs.Texts("message"),
            std::vector<std::string>{"Speichern von --" + tmp / "big.asm" + "-- abgebrochen; die Datei ist unverändert."});
  meanwhile.escape = false;
  Run([] { cb_Speichern(nullptr, nullptr); });
  EXPECT_FALSE(e->GetFlag(EF_MODIFIED));
  EXPECT_EQ(ReadFile(tmp / "big.asm"), big);
}

TEST_F(Progress, EscapeStopsReplaceAllBeforeAnythingChanges) {
  MyEdi* e = OpenTab(tmp / "big.asm", big);
  ASSERT_TRUE(e);
  Run([e] { ReplaceAllIn(e, "NOP", "mov", &Ws().work()); });
  EXPECT_TRUE(meanwhile.progress_shown);
  EXPECT_EQ(meanwhile.progress_text.rfind("Alle ersetzen ", 0), 0u) << meanwhile.progress_text;
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Alle ersetzen abgebrochen; nichts wurde geändert."});
  EXPECT_FALSE(e->GetFlag(EF_MODIFIED));
  EXPECT_EQ(e->buffer()->length(), static_cast<int>(big.size()));
  EXPECT_EQ(SelectedText(e->buffer()), "");
  EXPECT_EQ(ActiveText()->byte_at(1), 'n');
  meanwhile.escape = false;
  dialogs.shown.clear();
  Run([e] { ReplaceAllIn(e, "NOP", "mov", &Ws().work()); });
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{std::to_string(lines) + " Stellen ersetzt"});
  EXPECT_TRUE(e->GetFlag(EF_MODIFIED));
}
