// The one target in force: the kept default while no project is open, the project's
// while one is, with changes going to whichever of the two is in force.
#include <gtest/gtest.h>

#include "support/gui.h"
#include "workspace/observer.h"
#include "workspace/session.h"
#include "workspace/target.h"

namespace {

struct CountingView : WorkspaceObserver {
  int changes = 0;
  void TargetChanged() override { ++changes; }
};

TargetSettings Part(const char* name, unsigned long hz) {
  TargetSettings t;
  t.part = name;
  t.clock_hz = hz;
  return t;
}

}  // namespace

TEST(TargetState, ProjectTakesOverAndChangesGoWhereTheyBelong) {
  TempDir tmp("qw-target");
  CountingView view;
  Session session(view);
  session.store().SetFolder(tmp.path());
  session.Keep(true);
  TargetState target(session, view);
  TargetSettings written;
  int project_writes = 0;
  target.on_project_change = [&](const TargetSettings& t) {
    written = t;
    ++project_writes;
  };

  target.Load();
  EXPECT_EQ(target.Current(), TargetSettings());
  EXPECT_FALSE(target.FromProject());
  ASSERT_TRUE(target.Set(Part("AT89S52", 12000000)));
  EXPECT_EQ(session.store().LoadTarget(), Part("AT89S52", 12000000));  // kept at once
  EXPECT_EQ(project_writes, 0);

  const TargetSettings project = Part("STC89C52RC", 11059200);
  target.UseProject(&project);
  EXPECT_TRUE(target.FromProject());
  EXPECT_EQ(target.Current(), project);
  ASSERT_TRUE(target.Set(Part("N76E003", 16000000)));
  EXPECT_EQ(project_writes, 1);
  EXPECT_EQ(written, Part("N76E003", 16000000));
  EXPECT_EQ(target.Current(), Part("N76E003", 16000000));
  // The kept default is not touched by the project's change.
  EXPECT_EQ(session.store().LoadTarget(), Part("AT89S52", 12000000));
  EXPECT_EQ(target.Default(), Part("AT89S52", 12000000));

  target.UseProject(nullptr);
  EXPECT_EQ(target.Current(), Part("AT89S52", 12000000));
  // Settings that cannot be used are not taken.
  TargetSettings broken = Part("8052", 0);
  EXPECT_FALSE(target.Set(broken));
  EXPECT_EQ(target.Current(), Part("AT89S52", 12000000));
  EXPECT_EQ(view.changes, 5);  // Load, Set, UseProject, Set, UseProject
}
