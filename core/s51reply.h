// What the s51 simulator (uCsim) answers on its command console, taken apart. s51 runs
// with "-P" and "set console interactive on": every answer ends with a NUL prompt, and
// s51 repeats each command line before its answer.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The registers the debugger shows, after a stop.
struct CpuState {
  unsigned pc = 0, a = 0, b = 0, psw = 0, sp = 0, dptr = 0;
  unsigned r[8] = {};      // R0..R7 of the bank that PSW selects
  unsigned port[4] = {};   // P0..P3
  unsigned long long clocks = 0;  // oscillator clocks since the last reset

  int Bank() const { return (psw >> 3) & 3; }
  bool operator==(const CpuState& o) const;
  bool operator!=(const CpuState& o) const { return !(*this == o); }
};

// The PSW bits from bit 7 down.
struct PswFlag {
  const char* name;
  int bit;
};
extern const PswFlag kPswFlags[8];  // CY AC F0 RS1 RS0 OV F1 P

// Cuts s51's output into answers at its prompt, whatever pieces the pipe delivers.
class ReplySplitter {
 public:
  // What may wait without a prompt: s51's longest answers (a memory dump) are a few
  // kilobytes; more than this is a simulator that talks nonsense.
  static constexpr size_t kMaxWaiting = 1 << 20;

  void Feed(const char* data, size_t n);
  // The next complete answer (without the prompt); false when none is complete yet.
  bool Next(std::string* reply);
  // More than kMaxWaiting bytes without a prompt have come.
  bool Overflowed() const { return buf_.size() - start_ > kMaxWaiting; }

 private:
  std::string buf_;
  size_t start_ = 0;    // where the next answer begins in buf_
  size_t scanned_ = 0;  // buf_ holds no prompt between start_ and here
};

// The answer without its first line when that line repeats `command`.
std::string DropEcho(const std::string& reply, const std::string& command);

// "info registers" (also part of every stop report): R0..R7, ACC, B, PSW, SP, DPTR.
// Leaves `s` as it was and returns false when a field is missing.
bool ParseRegisters(const std::string& reply, CpuState* s);
// "get sfr 0x80 0x90 0xa0 0xb0": the four ports.
bool ParsePorts(const std::string& reply, CpuState* s);
// "state": PC and the clocks since reset.
bool ParseStatus(const std::string& reply, CpuState* s);

// The stop report after "step" or "run": "Stop at 0x000034: (104) Breakpoint".
struct StopReport {
  bool found = false;
  unsigned pc = 0;
  int code = 0;
  std::string reason;
  double host_seconds = -1;  // "Host usage: 0.000033 sec" where s51 reports it
};
constexpr int kStopBreakpoint = 104;  // a breakpoint was reached
constexpr int kStopStepped = 109;     // the number of instructions asked for ran
// s51 looked at its console in the middle of a step, found the commands queued behind it
// and stopped; some of them are lost without an answer.
constexpr int kStopInterrupted = 105;
StopReport ParseStop(const std::string& reply);

// "dch FROM TO": the first `count` code bytes shown; fewer when the answer is short.
std::vector<int> ParseCodeBytes(const std::string& reply, size_t count);
