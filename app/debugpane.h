// The debug pane: the 8051's registers and ports after each stop of the simulator, in
// hex and binary, with the values that changed since the stop before in another colour,
// a line for messages and faults, and the buttons that drive the session. The pane only
// shows; what the buttons do is set by whoever owns the session (on_step and so on).
// A column: the buttons, the message, and the values in a scrolled sheet of their own
// size, so that in a low window the values scroll instead of running over the pane.
#pragma once
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Flex.H>

class Fl_Scroll;

#include <functional>
#include <string>

#include "core/s51reply.h"

class DebugPane : public Fl_Flex {
 public:
  // The width it opens with, and the narrowest it gets: the sheet of values beside a
  // scroll bar.
  static constexpr int kWidth = 280;
  static constexpr int kMinWidth = 240;

  // The shown values, top to bottom. The PSW flags come one box each.
  enum Field {
    kPC, kA, kB, kPSW, kSP, kDPTR,
    kR0, kR1, kR2, kR3, kR4, kR5, kR6, kR7,
    kP0, kP1, kP2, kP3,
    kClocks,
    kFieldCount
  };
  enum Button { kStep, kContinue, kHalt, kReset, kQuit, kButtonCount };
  // No session; a session that stands still; a session that runs.
  enum Mode { kIdle, kStopped, kRunning };

  static constexpr Fl_Color kChangedColor = FL_RED;
  static constexpr Fl_Color kFaultColor = FL_DARK_RED;

  DebugPane(int x, int y, int w, int h);

  // Shows a new state; values that differ from the state shown before are coloured.
  // The first state after Clear marks nothing.
  void Show(const CpuState& s);
  // Empties the values and the message, for a pane without a session.
  void Clear();
  void SetMode(Mode m);
  Mode mode() const { return mode_; }
  // A message under the values ("Haltepunkt bei ..."), or a fault in kFaultColor.
  void SetMessage(const std::string& text, bool fault = false);

  const Fl_Box* Value(Field f) const { return hex_[f]; }
  const Fl_Box* Binary(Field f) const { return bin_[f]; }  // nullptr for PC, DPTR, clocks
  const Fl_Box* Flag(int i) const { return flag_[i]; }     // kPswFlags order, CY first
  const Fl_Box* BankLabel() const { return bank_; }
  const Fl_Box* Message() const { return message_; }
  Fl_Button* button(Button b) const { return buttons_[b]; }
  // The scrolled area that holds the values.
  Fl_Scroll* Values() const { return values_; }

  std::function<void()> on_step, on_continue, on_halt, on_reset, on_quit;

 private:
  static void OnButton(Fl_Widget* w, void* data);
  void Put(Fl_Box* box, const std::string& text, bool changed);

  Fl_Box* hex_[kFieldCount] = {};
  Fl_Box* bin_[kFieldCount] = {};
  Fl_Box* flag_[8] = {};
  Fl_Box* bank_ = nullptr;
  Fl_Box* message_ = nullptr;
  Fl_Scroll* values_ = nullptr;
  Fl_Button* buttons_[kButtonCount] = {};
  CpuState last_;
  bool has_last_ = false;
  Mode mode_ = kIdle;
};
