// Long work in the event loop without a window: work in slices runs to its end or stops
// where it was cancelled, work in one go turns the loop only between its pieces and is
// cancelled from inside it; what the progress shows, and when.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/longwork.h"

namespace {

// Turns the event loop until `done` holds (at most a few seconds).
template <class F>
bool LoopUntil(F done) {
  for (int i = 0; i < 5000 && !done(); ++i) Fl::wait(0.001);
  return done();
}

struct Shown {
  std::vector<std::pair<std::string, double>> calls;
  void Attach(LongWork& w) {
    w.on_progress = [this](const std::string& what, double f) { calls.push_back({what, f}); };
  }
};

}  // namespace

TEST(LongWork, SlicesRunToTheirEndOrStopWhereCancelled) {
  struct Case {
    int slices;     // the work's slices
    int cancel_at;  // cancelled after this many slices (0: never)
    int ran;        // slices that ran
    bool cancelled;
  } cases[] = {{1, 0, 1, false}, {5, 0, 5, false}, {50, 3, 3, true}, {50, 1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slices) + " slices, cancel at " + std::to_string(c.cancel_at));
    LongWork work;
    Shown shown;
    shown.Attach(work);
    work.SetTimes(0, 0);
    int ran = 0, done = 0;
    bool cancelled = false;
    ASSERT_TRUE(work.Start(
        "Suche",
        [&] {
          ++ran;
          work.Progress(static_cast<uint64_t>(ran), static_cast<uint64_t>(c.slices));
          if (ran == c.cancel_at) work.Cancel();
          return ran < c.slices;
        },
        [&](bool was) {
          ++done;
          cancelled = was;
        }));
    EXPECT_TRUE(work.Running());
    EXPECT_FALSE(work.Start("Zweite", [] { return false; }, nullptr)) << "one work in slices at a time";
    ASSERT_TRUE(LoopUntil([&] { return done > 0; }));
    Fl::wait(0.01);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_FALSE(work.Running());
    ASSERT_FALSE(shown.calls.empty());
    EXPECT_EQ(shown.calls.front().first, "Suche");
    EXPECT_EQ(shown.calls.back().first, "") << "the progress goes at the end";
    EXPECT_DOUBLE_EQ(shown.calls[shown.calls.size() - 2].second, static_cast<double>(c.ran) / c.slices);
  }
}

TEST(LongWork, WorkInOneGoTurnsTheLoopBetweenItsPieces) {
  LongWork work;
  Shown shown;
  shown.Attach(work);
  work.SetTimes(0, 0);
  int timers = 0;
  Fl::add_timeout(0.0, [](void* v) { ++*static_cast<int*>(v); }, &timers);
  work.Begin("Öffnen von a.asm");
  EXPECT_TRUE(work.Blocking());
  work.Begin("nested");  // part of the first
  EXPECT_TRUE(work.Step(1, 4));
  EXPECT_EQ(timers, 1) << "the loop turned inside the step";
  // A timer that stands for Escape cancels it; every step after says so.
  Fl::add_timeout(0.0, [](void* v) { static_cast<LongWork*>(v)->Cancel(); }, &work);
  EXPECT_FALSE(work.Step(2, 4));
  EXPECT_FALSE(work.Step(3, 4));
  EXPECT_TRUE(work.Cancelled());
  work.End();
  EXPECT_TRUE(work.Blocking()) << "the nested End ends nothing";
  work.End();
  EXPECT_FALSE(work.Blocking());
  EXPECT_TRUE(work.Cancelled()) << "until the next Begin";
  ASSERT_GE(shown.calls.size(), 2u);
  EXPECT_EQ(shown.calls.front(), (std::pair<std::string, double>{"Öffnen von a.asm", 0.25}));
  EXPECT_EQ(shown.calls.back().first, "");
  work.Begin("again");
  EXPECT_FALSE(work.Cancelled());
  EXPECT_TRUE(work.Step(1, 2));
  work.End();
}

TEST(LongWork, ShortWorkShowsNoProgress) {
  LongWork work;
  Shown shown;
  shown.Attach(work);
  work.Begin("kurz");
  for (int i = 1; i <= 100; ++i) EXPECT_TRUE(work.Step(static_cast<uint64_t>(i), 100));
  work.End();
  EXPECT_TRUE(shown.calls.empty()) << "shown only past half a second";
}
