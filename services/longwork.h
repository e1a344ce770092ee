// Long work that shows how far it got in the status bar and stops on Escape. Two kinds:
// work done in one go (open, save, replace-all), during which the event loop turns
// only between its pieces and drops every input but Escape, so that nothing else runs
// in the middle of it; and work in slices from the event loop (find in files), during
// which the window is used as always.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class LongWork {
 public:
  // What the status bar shows: the work's name and how far it got (0 to 1). An empty
  // name: the progress goes.
  std::function<void(const std::string& what, double fraction)> on_progress;

  // Seconds a work runs before its progress shows; seconds between two turns of the
  // event loop in work done in one go.
  static constexpr double kShowAfter = 0.5;
  static constexpr double kTurnEvery = 0.04;

  LongWork() = default;
  // Other times than the two above (tests make both 0).
  void SetTimes(double show_after, double turn_every) {
    show_after_ = show_after;
    turn_every_ = turn_every;
  }
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // --- Work done in one go ---
  // Begins it; `what` names it in the status bar. Does not nest: a second Begin before
  // End is taken as part of the first.
  void Begin(const std::string& what);
  // It got to `done` of `total`. Shows the progress once it runs longer than
  // kShowAfter, and lets the event loop draw and take Escape at most every kTurnEvery
  // seconds, and when `done` reaches `total` while the progress shows. False once it is
  // cancelled.
  bool Step(uint64_t done, uint64_t total);
  // Ends it; its progress goes.
  void End();
  bool Blocking() const { return depth_ > 0; }
  // The work in one go was cancelled (until the next Begin).
  bool Cancelled() const { return cancelled_; }

  // --- Work in slices ---
  // Runs `slice` from the event loop while it returns true, then `done` with whether it
  // was cancelled. False (nothing starts) while another work in slices runs.
  bool Start(const std::string& what, std::function<bool()> slice, std::function<void(bool cancelled)> done);
  // How far the slices got; shown once they run longer than kShowAfter.
  void Progress(uint64_t done, uint64_t total);
  bool Sliced() const { return static_cast<bool>(slice_); }

  // Escape: cancels the work in one go, or else the one in slices (whose `done` follows
  // from the event loop).
  void Cancel();
  bool Running() const { return Blocking() || Sliced(); }

 private:
  using Clock = std::chrono::steady_clock;
  static void RunSlice(void* v);
  void Show(const std::string& what, uint64_t done, uint64_t total, Clock::time_point since);
  void Hide();
  void Finish(bool cancelled);

  double show_after_ = kShowAfter;
  double turn_every_ = kTurnEvery;
  // In one go.
  int depth_ = 0;
  bool cancelled_ = false;
  std::string what_;
  Clock::time_point begun_, turned_;
  // In slices.
  std::function<bool()> slice_;
  std::function<void(bool)> done_;
  std::string slice_what_;
  Clock::time_point slice_begun_;
  bool slice_cancelled_ = false;
  bool shown_ = false;
};
