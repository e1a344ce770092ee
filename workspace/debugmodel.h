// What the debug pane shows at a stop, made once per stop by the debugger from one
// snapshot of the simulated chip: the memories with the bytes that changed since the stop
// before, the watches and the current function's locals, the call chain, the code
// around the PC and the clocks for the time.
#pragma once
#include <string>
#include <vector>

#include "core/s51reply.h"
#include "core/watcheval.h"

class SfrSet;

// One memory as far as it was read: value -1 where a byte is not known.
struct MemoryPicture {
  unsigned start = 0;
  std::vector<int> bytes;
  std::vector<char> changed;  // 1 where the byte differs from the stop before
  std::vector<int> was;       // the byte at the stop before (-1: not known)

  int At(unsigned addr) const {
    return addr >= start && addr - start < bytes.size() ? bytes[addr - start] : -1;
  }
  int Was(unsigned addr) const {
    return addr >= start && addr - start < was.size() ? was[addr - start] : -1;
  }
  bool Changed(unsigned addr) const {
    return addr >= start && addr - start < changed.size() && changed[addr - start];
  }
};

struct CallRow {
  std::string function;  // "" where none is known
  std::string file;      // the source of the line, "" where none is known
  int line = 0;
  unsigned pc = 0;       // the PC, then each return address
};

struct CodeRow {
  unsigned addr = 0;
  std::string bytes;     // "12 01 41"
  std::string text;      // the instruction as s51 writes it
  std::string label;     // s51's label before it, if any
  std::string source;    // "dbg_main.c:38  pt.x = helper(counter, name[1]);" where a line begins
  bool pc = false;
  bool breakpoint = false;
};

struct DebugModel {
  bool valid = false;  // a stop has been taken in
  CpuState cpu;
  unsigned long long clocks_since_stop = 0;  // since the stop before
  unsigned long long stopwatch = 0;          // clocks since the stopwatch was reset

  unsigned iram_size = 256;   // the target's internal RAM
  unsigned xram_size = 0;     // the external RAM the view covers
  unsigned stack_start = 8;   // the stack runs from here up to SP
  MemoryPicture iram, sfr, xram;  // sfr from 0x80; xram the window the view asked for
  const SfrSet* sfrs = nullptr;   // the target's registers

  std::vector<WatchRow> watches, locals;
  std::string function;       // the function the PC is in, for the locals
  std::string locals_note;    // German, where the locals cannot be shown fully
  std::vector<CallRow> calls;
  std::vector<CodeRow> code;
};
