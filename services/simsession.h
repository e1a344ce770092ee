// A debugging session in the 8051 simulator s51 (uCsim): s51 runs as a child on pipes
// with a built image, and the session steps, runs, halts and resets it, keeps the
// breakpoints, and after every stop reads the registers and ports for the debug pane.
// Everything happens in the toolkit's event loop; no call waits for the simulator.
//
// Use: set the callbacks, optionally SetMap (source lines) and breakpoints, then Start.
// Step, Continue and Reset are refused (false) while a command is under way; Halt ends a
// run within a few hundredths of a second. Do not delete the session from inside one of
// its own callbacks.
//
// How s51 is driven: it reads its console only between commands, polling every 100 ms,
// and during "run" only every few million instructions, far too late for a halt. A run
// is therefore a chain of batches: "step N" with N sized to take about 30 ms, then the
// register reads, written at once. The next batch is written shortly before s51's next
// poll; a Halt in between ends the run at once with the state just read, a Halt during
// a batch as soon as it is done. When a step happens to span one of s51's console
// checks, s51 stops it and swallows some of the commands behind it; the session then
// waits for a marker, sets the breakpoints anew and reads the state again.
#pragma once
#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/childlink.h"
#include "core/memspace.h"
#include "core/s51dump.h"
#include "core/s51reply.h"
#include "core/srcmap.h"
#include "core/stepplan.h"

struct SimStop;

class SimSession {
 public:
  enum class Why {
    Loaded,      // the image is loaded, the CPU stands at its reset state
    Step,        // one instruction, or one C line, is done
    Breakpoint,  // a breakpoint was reached
    Halted,      // Halt stopped a run
    Reset,       // Reset put the CPU back to its start
    Stopped,     // s51 stopped by itself (reason in Stop::reason)
    Written,     // Write changed memory; the CPU stands where it stood
  };
  using Stop = SimStop;

  explicit SimSession(std::unique_ptr<ChildLink> link = MakePipeLink());
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // The simulator program ("s51") and its CPU type for "-t" ("C52": 256 bytes of
  // internal RAM, which SDCC assumes for the stack, and 64 KB of external RAM, enough
  // for every memory model).
  void SetProgram(const std::string& program) { program_ = program; }
  void SetCpu(const std::string& cpu_type) { cpu_type_ = cpu_type; }
  // Source lines of the image. A map read from C debug records makes Step go by line.
  void SetMap(SourceMap map) { map_ = std::move(map); }
  const SourceMap& map() const { return map_; }

  // Checks the Intel-HEX image, starts s51 on it and reports Why::Loaded. False (with a
  // fault) when the image is unreadable or broken or s51 cannot be started.
  bool Start(const std::string& image);
  // One instruction; for a C map one source line: up to the start of another line,
  // also in a called function with lines (a loop on one line runs to its end).
  bool Step();
  // Runs until the goal (or a breakpoint, a Halt, a stop of s51's own); a stop at one of
  // the goal's addresses is Why::Step.
  bool Run(const RunGoal& goal);
  // Runs until a breakpoint, a Halt or a stop of s51's own.
  bool Continue();
  void Halt();
  bool Reset();
  // Ends s51; on_end follows once it is gone.
  void Quit();

  // Breakpoints at code addresses, kept across Start and sent to a running s51 at once.
  bool SetBreakpoint(unsigned addr);
  void ClearBreakpoint(unsigned addr);
  // By source line through the map; a line without code is refused with a fault.
  bool SetBreakpointAtLine(int line);
  void ClearBreakpointAtLine(int line);
  const std::set<unsigned>& breakpoints() const { return breakpoints_; }

  // Memory read along with the registers at every stop (the debugger's views), each
  // range one dump in the same batch as the registers.
  void SetStopReads(std::vector<MemRange> reads) { stop_reads_ = std::move(reads); }
  // Reads memory while the CPU stands: `done` gets one snapshot per range. False while a
  // command is under way.
  bool Read(const std::vector<MemRange>& ranges,
            std::function<void(const std::vector<MemSnapshot>&)> done);
  // s51's disassembly ("dc") of each piece [first, last]; `done` gets the rows of all.
  bool Disassemble(const std::vector<std::pair<unsigned, unsigned>>& pieces,
                   std::function<void(const std::vector<DisasmRow>&)> done);
  // Writes bytes of internal RAM (Idata), an SFR, external RAM or code into the
  // simulator, then reads the state anew and reports it as Why::Written.
  bool Write(MemSpace space, unsigned addr, const std::vector<unsigned char>& bytes);

  bool alive() const { return alive_; }
  bool running() const { return running_; }
  bool busy() const { return busy_; }
  const CpuState& cpu() const { return cpu_; }
  pid_t pid() const { return link_->pid(); }
  // How often s51 swallowed commands behind a step and the session had to resync.
  int resyncs() const { return resyncs_; }

  std::function<void(const Stop&)> on_stop;
  std::function<void(bool running)> on_running;        // a run starts or ends
  std::function<void(const std::string& text)> on_fault;  // German, for the pane
  std::function<void()> on_end;                         // s51 has gone

 private:
  using Handler = std::function<void(const std::string& reply)>;
  struct Pending {
    std::string command;
    Handler done;
    std::string until;  // if set, answers without a line of this text are dropped
  };
  enum class Mode { Idle, Continue, Goal };

  bool Ready() const { return alive_ && !busy_ && !quitting_; }
  void Send(const std::string& command, Handler done, const std::string& until = std::string());
  void Resync(std::function<void()> then);
  void SendBreak(unsigned addr);
  void SendClear(const std::vector<unsigned>& addrs);
  void OnOutput(const char* data, size_t n);
  void OnErrors(const char* data, size_t n);
  void OnExit(int status);
  void Ended();
  void Fault(const std::string& text);
  void Unexpected(const std::string& command, const std::string& reply);
  void Abort();
  // The simulator floods its output or answers what nobody asked: the session ends.
  void Nonsense();
  void SetRunning(bool running);

  // Reads registers, ports and clocks into cpu_, then calls `then` (false: an answer
  // could not be read; the fault is reported).
  void QueueSnapshot(std::function<void(bool ok)> then);
  void SingleStep();
  void Deliver(Why why, const std::string& reason = std::string());
  void SendBatch();
  void OnBatch(const StopReport& stop, bool ok);
  void EndRun(Why why, bool ok, const std::string& reason = std::string());
  static void OnResume(void* self);
  static void OnQuitTimeout(void* self);

  std::unique_ptr<ChildLink> link_;
  std::string program_ = "s51";
  std::string cpu_type_ = "C52";
  SourceMap map_;
  std::set<unsigned> breakpoints_;
  CpuState cpu_;
  std::vector<MemSnapshot> memory_;  // the stop reads at the last snapshot

  ReplySplitter replies_;
  std::deque<Pending> pending_;
  std::string errors_;  // the end of s51's standard error, for the fault texts
  bool alive_ = false, busy_ = false, running_ = false, halt_ = false, quitting_ = false;
  Mode run_ = Mode::Idle;
  bool waiting_ = false;  // a run between two batches, the next one not yet sent
  RunGoal goal_;          // where a Mode::Goal run ends
  std::vector<MemRange> stop_reads_;
  long chunk_ = 20000;    // instructions per batch of a run, adjusted to about 30 ms
  int resyncs_ = 0;
  static constexpr int kMaxUnasked = 64;
  int unasked_ = 0;  // answers in a row that no command waited for
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
};

// What a stop reports.
struct SimStop {
  SimSession::Why why = SimSession::Why::Loaded;
  CpuState cpu;
  int line = 0;        // source line of the PC by the map; 0 where it knows none
  std::string reason;  // s51's own words for Why::Stopped
  std::vector<MemSnapshot> memory;  // the stop reads, in their order
};
