// The debug pane: the buttons that drive the session, a line for messages and faults,
// the 8051's registers and ports after each stop in hex and binary with the clocks and
// the time they took at the target's clock, and the views as tabs: the watches, the
// current function's locals, the call chain, the internal RAM, the SFRs, the external
// RAM and the code around the PC. Values that changed since the stop before are red.
// The pane only shows; what its buttons and views do is set by whoever owns the session
// (on_step and so on). Of the views only the one shown is filled at a stop; another one
// is filled from the same stop when its tab is chosen.
#pragma once
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Flex.H>

#include <functional>
#include <memory>
#include <string>

#include "core/s51reply.h"

class CodeTable;
class Fl_Hold_Browser;
class Fl_Input;
class Fl_Grid;
class Fl_Scroll;
class Fl_Tabs;
class MemTable;
class SfrTable;
class WatchTable;
enum class MemSpace;
struct DebugModel;

class DebugPane : public Fl_Flex {
 public:
  // The narrowest it gets, from the fonts: its buttons' labels, four a row. Narrower than
  // Width() the registers and the memory views scroll sideways.
  static int MinWidth();
  // The width that shows everything: the registers in three columns, and a memory view's
  // row of 16 bytes with their characters, each beside a scroll bar, and a little more.
  static int Width();

  // The shown values, by column: PC to DPTR, R0 to R7, the ports and the clocks.
  enum Field {
    kPC, kA, kB, kPSW, kSP, kDPTR,
    kR0, kR1, kR2, kR3, kR4, kR5, kR6, kR7,
    kP0, kP1, kP2, kP3,
    kClocks,
    kFieldCount
  };
  // The time since the reset, since the stop before, and on the stopwatch.
  enum Time { kSinceReset, kSinceStop, kStopwatch, kTimeCount };
  enum Button { kStep, kContinue, kHalt, kReset, kQuit, kStepOver, kStepOut, kRunToCursor,
                kButtonCount };
  // No session; a session that stands still; a session that runs.
  enum Mode { kIdle, kStopped, kRunning };
  enum View { kWatchView, kLocalsView, kCallsView, kIramView, kSfrView, kXramView, kCodeView,
              kViewCount };

  static constexpr Fl_Color kChangedColor = FL_RED;
  static constexpr Fl_Color kFaultColor = FL_DARK_RED;

  DebugPane(int x, int y, int w, int h);
  ~DebugPane() override;
  void resize(int x, int y, int w, int h) override;

  // Shows a new state; values that differ from the state shown before are coloured.
  // The first state after Clear marks nothing.
  void Show(const CpuState& s);
  // The views of a stop: the one shown is filled at once.
  void ShowViews(const DebugModel& m);
  // The clock at which s51's clocks (twelve a machine cycle) run on the target, for the
  // time they took (CycleClockHz of the target).
  void SetClock(double cycle_clock_hz);
  // Empties the values, the views and the message, for a pane without a session.
  void Clear();
  void SetMode(Mode m);
  Mode mode() const { return mode_; }
  // A message under the buttons ("Haltepunkt bei ..."), or a fault in kFaultColor.
  void SetMessage(const std::string& text, bool fault = false);

  void ShowView(View v);
  View ShownView() const;

  const Fl_Box* Value(Field f) const { return hex_[f]; }
  const Fl_Box* Binary(Field f) const { return bin_[f]; }  // nullptr for PC, DPTR, clocks
  const Fl_Box* Flag(int i) const { return flag_[i]; }     // kPswFlags order, CY first
  const Fl_Box* BankLabel() const { return bank_; }
  const Fl_Box* TimeValue(Time t) const { return time_[t]; }
  const Fl_Box* Message() const { return message_; }
  Fl_Button* button(Button b) const { return buttons_[b]; }
  Fl_Button* StopwatchButton() const { return stopwatch_; }
  // The scrolled area that holds the values.
  Fl_Scroll* Values() const { return values_; }
  Fl_Tabs* Views() const { return views_; }
  Fl_Group* ViewGroup(View v) const { return view_[v]; }
  WatchTable* WatchList() const { return watches_; }
  Fl_Input* WatchInput() const { return watch_input_; }
  Fl_Button* RemoveWatchButton() const { return remove_watch_; }
  WatchTable* LocalsList() const { return locals_; }
  const Fl_Box* LocalsHead() const { return locals_head_; }
  Fl_Hold_Browser* CallList() const { return calls_; }
  MemTable* Iram() const { return iram_; }
  SfrTable* Sfrs() const { return sfrs_; }
  MemTable* Xram() const { return xram_; }
  Fl_Input* XramAddress() const { return xram_address_; }
  CodeTable* Code() const { return code_; }

  std::function<void()> on_step, on_continue, on_halt, on_reset, on_quit, on_step_over,
      on_step_out, on_run_to_cursor, on_stopwatch;
  std::function<void(const std::string& expr)> on_add_watch;
  std::function<void(size_t index)> on_remove_watch;
  std::function<void(const std::string& path)> on_toggle_row;
  std::function<void(MemSpace space, unsigned addr, const std::string& text)> on_write;
  std::function<void(unsigned first, unsigned last)> on_xram_window;
  std::function<void(size_t frame)> on_call;
  // A field of the pane (the watch's or the address's) is done with the keyboard.
  std::function<void()> on_done;

 private:
  static void OnButton(Fl_Widget* w, void* data);
  static void OnTab(Fl_Widget* w, void* data);
  static void OnWatchInput(Fl_Widget* w, void* data);
  static void OnRemoveWatch(Fl_Widget* w, void* data);
  static void OnCall(Fl_Widget* w, void* data);
  static void OnXramAddress(Fl_Widget* w, void* data);
  void BuildValues(int w);
  void BuildViews(int w, int h);
  // The buttons four a row where the pane is wide enough, else three; the registers'
  // sheet with room for its sideways scroll bar where it is narrower than the sheet.
  void Fit(int w);
  void Put(Fl_Box* box, const std::string& text, bool changed);
  void ShowTimes();
  void FillShown();

  Fl_Box* hex_[kFieldCount] = {};
  Fl_Box* bin_[kFieldCount] = {};
  Fl_Box* flag_[8] = {};
  Fl_Box* time_[kTimeCount] = {};
  Fl_Box* bank_ = nullptr;
  Fl_Box* message_ = nullptr;
  Fl_Scroll* values_ = nullptr;
  Fl_Button* buttons_[kButtonCount] = {};
  Fl_Grid* button_grid_ = nullptr;
  int button_cols_ = 0;
  int sheet_h_ = 0;
  Fl_Button* stopwatch_ = nullptr;
  Fl_Tabs* views_ = nullptr;
  Fl_Group* view_[kViewCount] = {};
  WatchTable* watches_ = nullptr;
  Fl_Input* watch_input_ = nullptr;
  Fl_Button* remove_watch_ = nullptr;
  WatchTable* locals_ = nullptr;
  Fl_Box* locals_head_ = nullptr;
  Fl_Hold_Browser* calls_ = nullptr;
  MemTable* iram_ = nullptr;
  SfrTable* sfrs_ = nullptr;
  MemTable* xram_ = nullptr;
  Fl_Input* xram_address_ = nullptr;
  CodeTable* code_ = nullptr;

  CpuState last_;
  bool has_last_ = false;
  Mode mode_ = kIdle;
  std::unique_ptr<DebugModel> model_;  // the stop the views show
  bool stale_[kViewCount] = {};       // a view not yet filled from model_
  double cycle_clock_hz_ = 11059200;
};
