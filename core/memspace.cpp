/*
 * Turns memory spaces into names, prefixes and limits for display, sorts an internal RAM address
 * by its uses, and compares two memory readings. The functions keep no state, so they can be
 * called in any order.
 */
#include "core/memspace.h"

const char* MemSpaceName(MemSpace s) {
  switch (s) {
    case MemSpace::Data: return "data";
    case MemSpace::Idata: return "idata";
    case MemSpace::Xdata: return "xdata";
    case MemSpace::Pdata: return "pdata";
    case MemSpace::Code: return "code";
    case MemSpace::Bit: return "bit";
    case MemSpace::Sfr: return "sfr";
    case MemSpace::Register: return "reg";
    case MemSpace::Stack: return "stack";
    case MemSpace::XStack: return "xstack";
    case MemSpace::None: break;
  }
  return "";
}

char MemSpacePrefix(MemSpace s) {
  switch (s) {
    case MemSpace::Data: return 'd';
    case MemSpace::Idata: return 'i';
    case MemSpace::Xdata: return 'x';
    case MemSpace::Pdata: return 'p';
    case MemSpace::Code: return 'c';
    case MemSpace::Bit: return 'b';
    case MemSpace::Sfr: return 's';
    default: return 0;
  }
}

unsigned MemSpaceLimit(MemSpace s) {
  switch (s) {
    case MemSpace::Xdata:
    case MemSpace::Code: return 0xFFFF;
    default: return 0xFF;
  }
}

IramUse ClassifyIram(unsigned addr, unsigned stack_start, unsigned sp, int active_bank) {
  IramUse u;
  // Beyond internal RAM the defaults stand: bank -1 and no flag set.
  if (addr > 0xFF) return u;
  if (addr < 0x20) {
    // Four banks of eight registers fill 0x00-0x1F, so 0x13 (19) gives 19 / 8 = bank 2.
    u.bank = static_cast<int>(addr / 8);
    u.active_bank = u.bank == active_bank;
  }
  u.bit_addressable = addr >= 0x20 && addr <= 0x2F;
  // Both ends count, and the flags may overlap: with the stack at 0x20 and SP at 0x25, 0x22 is
  // bit-addressable and stack.
  u.stack = addr >= stack_start && addr <= sp;
  u.upper = addr >= 0x80;
  return u;
}

std::vector<unsigned> ChangedSince(const MemSnapshot& before, const MemSnapshot& now) {
  std::vector<unsigned> changed;
  if (before.space != now.space) return changed;
  for (size_t i = 0; i < now.bytes.size(); ++i) {
    const unsigned addr = now.start + static_cast<unsigned>(i);
    if (addr < now.start) break;  // wrapped past the largest address
    // Has() must come first, since At() answers -1 for an address not held, which would differ
    // from any byte.
    if (before.Has(addr) && before.At(addr) != now.bytes[i]) changed.push_back(addr);
  }
  return changed;
}
