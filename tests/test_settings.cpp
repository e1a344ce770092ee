// The recent-file list and the settings kept between runs.
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "services/settings.h"
#include "core/menulabel.h"
#include "core/recentfiles.h"
#include "support/gui.h"

using Paths = std::vector<std::string>;

TEST(RecentFiles, AddMovesToFrontWithoutRepeatsUpToTen) {
  Paths list;
  for (int i = 1; i <= 12; ++i) list = RecentAdd(list, "/p/" + std::to_string(i));
  ASSERT_EQ(list.size(), RECENT_MAX);
  EXPECT_EQ(list.front(), "/p/12");
  EXPECT_EQ(list.back(), "/p/3");  // the two oldest fell off
  list = RecentAdd(list, "/p/5");
  EXPECT_EQ(list.size(), RECENT_MAX);
  EXPECT_EQ(list[0], "/p/5");
  EXPECT_EQ(list[1], "/p/12");
  EXPECT_EQ(std::count(list.begin(), list.end(), "/p/5"), 1);
  EXPECT_EQ(RecentAdd(list, ""), list);
  EXPECT_EQ(RecentAdd({"/a", "/b"}, "/b"), (Paths{"/b", "/a"}));
}

TEST(RecentFiles, RemovePruneClean) {
  EXPECT_EQ(RecentRemove({"/a", "/b", "/c"}, "/b"), (Paths{"/a", "/c"}));
  EXPECT_EQ(RecentRemove({"/a"}, "/x"), (Paths{"/a"}));
  auto exists = [](const std::string& p) { return p != "/gone" && p != "/also gone"; };
  EXPECT_EQ(RecentPrune({"/gone", "/a", "/also gone", "/b"}, exists), (Paths{"/a", "/b"}));
  Paths stored = {"/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j", "/k"};
  EXPECT_EQ(RecentClean(stored),
            (Paths{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j"}));
}

// The Shell dialog's last commands: a longer list than the files', same rules.
TEST(RecentFiles, ShellHistory) {
  Paths h;
  for (int i = 1; i <= 25; ++i) h = RecentAdd(h, "echo " + std::to_string(i), 20);
  ASSERT_EQ(h.size(), 20u);
  EXPECT_EQ(h.front(), "echo 25");
  EXPECT_EQ(h.back(), "echo 6");
  h = RecentAdd(h, "echo 10", 20);
  EXPECT_EQ(h.size(), 20u);
  EXPECT_EQ(h[0], "echo 10");
  EXPECT_EQ(std::count(h.begin(), h.end(), "echo 10"), 1);
  EXPECT_EQ(RecentClean({"a", "", "b", "a", "c"}, 2), (Paths{"a", "b"}));
  EXPECT_TRUE(RecentClean({"a"}, 0).empty());
}

// The last download command per project file or folder: one per key, the newest first,
// the oldest keys dropped past the bound.
TEST(RecentFiles, DownloadCommandPerFolder) {
  RecentValues v;
  v = RecentPut(v, "/p/a", "stcgal -P stc89 a.ihx", 3);
  v = RecentPut(v, "/p/b", "avrdude b", 3);
  v = RecentPut(v, "/p/a", "stcgal -P stc15 a.ihx", 3);
  EXPECT_EQ(v, (RecentValues{{"/p/a", "stcgal -P stc15 a.ihx"}, {"/p/b", "avrdude b"}}));
  EXPECT_EQ(RecentGet(v, "/p/a"), "stcgal -P stc15 a.ihx");
  EXPECT_EQ(RecentGet(v, "/p/c"), "");
  v = RecentPut(v, "/p/c", "c", 3);
  v = RecentPut(v, "/p/d", "d", 3);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(RecentGet(v, "/p/b"), "");  // the oldest went
  EXPECT_EQ(RecentPut(v, "", "x", 3), v);
  EXPECT_EQ(RecentPut(v, "/p/e", "", 3), v);
}

TEST(MenuLabel, PathsShowLiterally) {
  struct Case {
    const char* text;
    const char* item;  // as handed to add()
  } cases[] = {
      {"/home/me/a.asm", "/home/me/a.asm"},
      {"/home/R&D/@work/x_y.c", "/home/R&&D/@@work/x_y.c"},
      {"rel/a\\b.c", "rel\\/a\\\\b.c"},
      {"_x&y", "\\_x&&y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MenuItemLiteral(c.text), c.item);
  }
  // What the menu then holds is the text, as a single item under the submenu.
  Fl_Menu_Bar bar(0, 0, 100, 20);
  for (const Case& c : cases)
    bar.add(("&Datei/&Letzte Dateien.../" + MenuItemLiteral(c.text)).c_str());
  const Fl_Menu_Item* sub = bar.find_item("&Datei/&Letzte Dateien...");
  ASSERT_NE(sub, nullptr);
  const Fl_Menu_Item* it = sub + 1;
  for (const Case& c : cases) {
    ASSERT_NE(it->label(), nullptr);
    // Stored with the marks doubled, which the menu draws as single characters.
    std::string shown;
    for (const char* p = it->label(); *p; ++p) {
      if ((*p == '&' || *p == '@') && p[1] == *p) ++p;
      shown += *p;
    }
    EXPECT_EQ(shown, c.text);
    EXPECT_FALSE(it->submenu());
    it = it->next();
  }
  EXPECT_EQ(it->label(), nullptr);
}

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { store.SetFolder(tmp.path()); }
  TempDir tmp{"qw-settings"};
  SettingsStore store;
};

}  // namespace

TEST_F(Settings, DefaultsWhenNothingIsKept) {
  EXPECT_TRUE(store.LoadRecentFiles().empty());
  WindowGeometry g;
  EXPECT_FALSE(store.LoadWindowGeometry(&g));
  EXPECT_TRUE(store.LoadLineNumbers());
  EXPECT_EQ(store.LoadChooserFolder(), "");
}

TEST_F(Settings, EverythingRoundTripsThroughTheFile) {
  Paths files = {"/home/me/projekt/main.c", "/tmp/ä ö/with space.asm",
                 "/odd/back\\slash/new\nline=eq\"q\".asm", "/x/#hash;semi[1].h"};
  ASSERT_TRUE(store.SaveRecentFiles(files));
  ASSERT_TRUE(store.SaveWindowGeometry({12, 34, 900, 700}));
  ASSERT_TRUE(store.SaveLineNumbers(false));
  ASSERT_TRUE(store.SaveChooserFolder("/home/me/projekt"));
  ASSERT_TRUE(FileExists(tmp / "quarzwerk.prefs"));

  EXPECT_EQ(store.LoadRecentFiles(), files);
  WindowGeometry g;
  ASSERT_TRUE(store.LoadWindowGeometry(&g));
  EXPECT_EQ(g.x, 12);
  EXPECT_EQ(g.y, 34);
  EXPECT_EQ(g.w, 900);
  EXPECT_EQ(g.h, 700);
  EXPECT_FALSE(store.LoadLineNumbers());
  EXPECT_EQ(store.LoadChooserFolder(), "/home/me/projekt");

  // A shorter list replaces the longer one completely.
  ASSERT_TRUE(store.SaveRecentFiles({"/only"}));
  EXPECT_EQ(store.LoadRecentFiles(), Paths{"/only"});
  ASSERT_TRUE(store.SaveLineNumbers(true));
  EXPECT_TRUE(store.LoadLineNumbers());
}

TEST_F(Settings, NonsenseInTheFileIsIgnored) {
  WriteFile(tmp / "quarzwerk.prefs",
            "; FLTK preferences file format 1.0\n[.]\nnonsense line\n"
            "[./recent]\nfile0:/a\nfile1:/a\nfile2:\nfile3:/b\nfile10:/too/far\n"
            "[./window]\nx:1\ny:2\nw:0\nh:300\n");
  EXPECT_EQ(store.LoadRecentFiles(), (Paths{"/a", "/b"}));
  WindowGeometry g;
  EXPECT_FALSE(store.LoadWindowGeometry(&g));
}

TEST_F(Settings, UnwritableFolderFailsQuietly) {
  // A plain file where the folder should be: no one can write below it.
  WriteFile(tmp / "plain", "x");
  store.SetFolder(tmp / "plain");
  EXPECT_FALSE(store.SaveRecentFiles({"/a"}));
  EXPECT_FALSE(store.SaveLineNumbers(false));
  EXPECT_TRUE(store.LoadRecentFiles().empty());
}

TEST_F(Settings, UserFolderFollowsXdgConfigHome) {
  // Without a folder of its own the file goes to the user's configuration folder; here
  // that is pointed at a temporary one.
  store.SetFolder("");
  std::string config = tmp / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_TRUE(store.SaveChooserFolder("/src"));
  EXPECT_TRUE(FileExists(config + "/quarzwerk/quarzwerk.prefs"));
  EXPECT_EQ(store.LoadChooserFolder(), "/src");
}

// The default target, switches, values and lists that the layers above keep: each
// reads back as written; a kept target that does not read gives the default part.
TEST_F(Settings, TargetValuesAndListsRoundTrip) {
  EXPECT_EQ(store.LoadTarget(), TargetSettings());
  TargetSettings custom;
  custom.part = kCustomPart;
  custom.code_size = 4096;
  custom.iram_size = 128;
  custom.xram_size = 512;
  custom.clocks_per_cycle = 1;
  custom.model = MemoryModel::Large;
  custom.clock_hz = 24000000;
  custom.stack_reserve = 32;
  TargetSettings part;
  part.part = "AT89C2051";
  part.clock_hz = 12000000;
  for (const TargetSettings& t : {custom, part}) {
    SCOPED_TRACE(t.part);
    ASSERT_TRUE(store.SaveTarget(t));
    EXPECT_EQ(store.LoadTarget(), t);
  }
  WriteFile(tmp / "quarzwerk.prefs", "[./target]\nbaustein:Z80\n");
  EXPECT_EQ(store.LoadTarget(), TargetSettings());

  EXPECT_EQ(store.LoadValue("g", "k", "weg"), "weg");
  ASSERT_TRUE(store.SaveValue("g", "k", "a = b\nc"));
  EXPECT_EQ(store.LoadValue("g", "k"), "a = b\nc");
  EXPECT_TRUE(store.LoadSwitch("g", "on", true));
  ASSERT_TRUE(store.SaveSwitch("g", "on", false));
  EXPECT_FALSE(store.LoadSwitch("g", "on", true));
  ASSERT_TRUE(store.SaveList("liste", {"make", "", "echo 'x y'"}));
  EXPECT_EQ(store.LoadList("liste"), (Paths{"make", "echo 'x y'"}));
  ASSERT_TRUE(store.SaveList("liste", {"eins"}));
  EXPECT_EQ(store.LoadList("liste"), Paths{"eins"});
  EXPECT_EQ(store.LoadValue("g", "k"), "a = b\nc");  // other groups stay
}
