// The debugger's views over one session: what they need read at each stop, and the model
// they show (workspace/debugmodel.h) built from one snapshot of the chip. It keeps the
// watch list and which rows are open, the window of the external RAM, the disassembly
// gathered so far, the stopwatch and the values of the stop before, so that what changed
// stands out.
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/debugprogram.h"
#include "core/disassembly.h"
#include "core/sfr8051.h"
#include "core/targets.h"
#include "workspace/debugmodel.h"

class DebugViews {
 public:
  // A new session on `program`, which the caller keeps, for the target `target`.
  void Begin(const DebugProgram* program, const TargetSettings& target);
  void End();
  bool Active() const { return program_ != nullptr; }

  // The memory read along with the registers at every stop: the internal RAM, the SFRs,
  // the window of the external RAM and what the watches needed at the stop before.
  std::vector<MemRange> StopReads() const;

  // A stop: the registers and the stop reads. `fresh` for a new state of the chip (a
  // step, a run, a reset, a write), which marks what changed since the one before;
  // `moved` when the program ran (the time since the last stop starts anew). Returns the
  // memory still to read for the watches; TakeMore takes it.
  std::vector<MemRange> Take(const CpuState& cpu, const std::vector<MemSnapshot>& memory,
                             bool fresh, bool moved);
  std::vector<MemRange> TakeMore(const std::vector<MemSnapshot>& memory);
  // Builds the model anew from what was read (a watch came or went, a row opened, the
  // window of the external RAM moved); returns what is still to read.
  std::vector<MemRange> Rebuild();

  const DebugModel& model() const { return model_; }
  // From the PC outwards, as at the last stop.
  const std::vector<CallFrame>& chain() const { return chain_; }

  const std::vector<std::string>& watches() const { return watches_; }
  void SetWatches(std::vector<std::string> w) { watches_ = std::move(w); }
  // False for an empty text or one that is watched already.
  bool AddWatch(const std::string& text);
  bool RemoveWatch(size_t index);
  // Opens or closes the row `path` of the watches or the locals.
  void ToggleRow(const std::string& path);

  // The part of the external RAM the view shows; true when it differs from before.
  bool SetXramWindow(unsigned first, unsigned last);
  MemRange XramWindow() const { return {MemSpace::Xdata, xram_first_, xram_last_}; }
  void ResetStopwatch();
  void SetBreakpoints(const std::set<unsigned>& addrs) { breakpoints_ = addrs; }

  // The image's code as disassembled so far; the pieces to disassemble it in.
  Disassembly& disassembly() { return disassembly_; }
  std::vector<std::pair<unsigned, unsigned>> SweepPieces() const;
  // False when the disassembly has a row at the PC; else the piece from the PC to read.
  bool CodeMissing(std::pair<unsigned, unsigned>* piece) const;

 private:
  void Build();
  void BuildCode();
  void MarkChanged(std::vector<WatchRow>* rows);
  const std::vector<std::string>* SourceLines(const std::string& file);
  std::vector<std::string> UnrecordedParameters(const CdbFunction& fn);
  WatchFrame FrameAt() const;

  const DebugProgram* program_ = nullptr;
  TargetSizes sizes_;
  SfrSet sfrs_;
  std::vector<std::string> watches_;
  std::set<std::string> toggled_;
  unsigned xram_first_ = 0, xram_last_ = 0xFF;
  std::set<unsigned> breakpoints_;
  Disassembly disassembly_;

  CpuState cpu_;
  bool has_cpu_ = false;
  std::vector<MemSnapshot> memory_;        // read at this stop
  std::vector<MemRange> missing_;          // still to read at this stop
  std::vector<MemRange> extra_;            // what the watches read at the last stop
  MemoryPicture iram_before_, sfr_before_, xram_before_;
  std::map<std::string, std::string> values_now_, values_before_;
  unsigned long long last_clocks_ = 0, stopwatch_base_ = 0, since_stop_ = 0;
  std::vector<CallFrame> chain_;
  std::map<std::string, std::vector<std::string>> sources_;  // lines of each source read
  DebugModel model_;
};
