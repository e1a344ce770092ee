// The special function registers of the 8051 and 8052 with their bits, reset values and
// German meanings, as sets that a chip's extra registers can be added to.
#pragma once
#include <string>
#include <vector>

struct SfrBit {
  std::string name;     // as the data sheets write it: "TR0", "C/T2", "P1.0"; "" unused
  std::string meaning;  // German, one line
  // Names SDCC's headers give the bit, space-separated: the __sbit names of a
  // bit-addressable register ("P3_7 RD"), the mask macros of another ("T1_GATE").
  std::string c_names;
  std::string asm_name;  // the name sdas8051 knows it by ("tr0"); "" when only REG.n works
};

struct Sfr {
  std::string name;      // as the data sheets and SDCC's headers write it: "TCON"
  unsigned addr = 0;     // 0x80..0xFF
  std::string reset;     // the value after reset, bit 7 first: '0', '1' or 'x' (undefined)
  std::string meaning;   // German, one line
  std::string chip;      // where it comes from: "8051", "8052" or a target's name
  bool assembler_knows = false;  // sdas8051 has the name built in (in any case)
  SfrBit bits[8];        // bits[n] is bit n

  // Registers at an address divisible by 8 can be addressed bit by bit.
  bool BitAddressable() const { return addr % 8 == 0; }
  // The address of bit n as SETB and JB take it.
  unsigned BitAddress(int n) const { return addr + static_cast<unsigned>(n); }
  // The reset value as text: "0x07", or "0xx00000b" where bits are undefined.
  std::string ResetText() const;
};

// A bit found by name: its register and number.
struct SfrBitRef {
  const Sfr* sfr = nullptr;
  int bit = -1;
  explicit operator bool() const { return sfr != nullptr; }
  const SfrBit& info() const { return sfr->bits[bit]; }
};

// A chip's registers: a base list, to which a target adds its own.
class SfrSet {
 public:
  SfrSet() = default;
  explicit SfrSet(std::vector<Sfr> registers) : regs_(std::move(registers)) {}

  // Adds a register; one of the same name (in any case) is replaced.
  void Add(const Sfr& extra);
  const std::vector<Sfr>& all() const { return regs_; }

  // The register of that name, in any case; null when none.
  const Sfr* Find(const std::string& name) const;
  const Sfr* AtAddress(unsigned addr) const;
  // A bit by any of its names, in any case: the data sheet's ("TR0", "P1.0"), SDCC's
  // ("P1_0", "T2CON_3"), the assembler's, or REG.n of a bit-addressable register
  // ("ACC.3", "psw.7"). Mask macros of other registers are no bits.
  SfrBitRef FindBit(const std::string& name) const;
  // The register whose mask macro (SDCC's headers) is `name`, with the bit: "T1_GATE".
  SfrBitRef FindMask(const std::string& name) const;

 private:
  std::vector<Sfr> regs_;
};

// The classic 8051 and the 8052 (8051 plus timer 2 and its interrupt bits).
const SfrSet& Sfr8051();
const SfrSet& Sfr8052();

// The names in a space-separated list.
std::vector<std::string> SplitNames(const std::string& names);
