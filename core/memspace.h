// The 8051's memory spaces as the debugger names them, the map of the internal RAM
// (register banks, bit-addressable area, stack) and which bytes changed between two stops.
#pragma once
#include <string>
#include <vector>

enum class MemSpace {
  None,
  Data,      // internal RAM, direct addressing (0x00-0x7F; 0x80-0xFF are the SFRs there)
  Idata,     // internal RAM, indirect addressing (0x00-0xFF)
  Xdata,     // external RAM (0x0000-0xFFFF)
  Pdata,     // one 256-byte page of external RAM; the debugger reads page 0
  Code,      // code memory (0x0000-0xFFFF)
  Bit,       // bit address (0x00-0xFF: 0x20.0-0x2F.7, then the bits of SFRs)
  Sfr,       // special function register (0x80-0xFF)
  Register,  // R0-R7 of the active bank (or A, B, DPL, DPH)
  Stack,     // relative to the frame pointer of a reentrant function (internal RAM)
  XStack,    // relative to the frame pointer on the external stack
};

// "data", "idata", "xdata", "pdata", "code", "bit", "sfr", "reg", "stack", "xstack", "".
const char* MemSpaceName(MemSpace s);
// The prefix of a watch address for that space: 'd', 'i', 'x', 'p', 'c', 'b', 's'; 0 for none.
char MemSpacePrefix(MemSpace s);
// The largest address of a space (0xFF for the internal ones, 0xFFFF for the others).
unsigned MemSpaceLimit(MemSpace s);

// What an address of the internal RAM is used for.
struct IramUse {
  int bank = -1;                 // 0-3: a register bank, -1: none
  bool active_bank = false;      // the bank that PSW selects
  bool bit_addressable = false;  // 0x20-0x2F
  bool stack = false;            // from the stack start up to SP
  bool upper = false;            // 0x80-0xFF: only indirectly, and only where the chip has it
};
// `stack_start` is the first byte the stack uses (SP + 1 after the start-up code set it);
// the stack is empty while SP < stack_start.
IramUse ClassifyIram(unsigned addr, unsigned stack_start, unsigned sp, int active_bank);

// The bytes [first, last] of one space.
struct MemRange {
  MemSpace space = MemSpace::None;
  unsigned first = 0, last = 0;
  bool operator==(const MemRange& o) const { return space == o.space && first == o.first && last == o.last; }
};

// Bytes of one memory space read at one stop, from `start` on.
struct MemSnapshot {
  MemSpace space = MemSpace::None;
  unsigned start = 0;
  std::vector<unsigned char> bytes;

  bool Has(unsigned addr) const { return addr >= start && addr - start < bytes.size(); }
  int At(unsigned addr) const { return Has(addr) ? bytes[addr - start] : -1; }
};
// Addresses whose byte differs between two snapshots of the same space, rising. Only
// addresses held by both count: a byte not read before is not "changed".
std::vector<unsigned> ChangedSince(const MemSnapshot& before, const MemSnapshot& now);
