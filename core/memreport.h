// What a built image uses of the chip, read from the linker's memory summary
// (<image>.mem, which sdld writes with -M and sdcc always has it write), the German size
// line after a build, and the limits of the target it exceeds.
#pragma once
#include <string>
#include <vector>

#include "core/targets.h"

// The figures of one .mem file, exactly as the linker states them.
struct MemUse {
  unsigned long code = 0;  // program memory: the "Size" of ROM/EPROM/FLASH
  // Internal RAM taken by register banks, bit registers, data, overlays, idata and
  // absolute areas: the cells of the layout that are neither free nor stack.
  unsigned iram = 0;
  unsigned iram_end = 0;    // one past the highest such cell; 0 when there is none
  // Internal RAM the linker could not place at all ("ERROR: Couldn't get 200 bytes
  // allocated in internal RAM for area ISEG."): not in the layout, yet wanted.
  unsigned iram_unplaced = 0;
  unsigned long xram = 0;   // external RAM: "PAGED EXT. RAM" plus "EXTERNAL RAM"
  bool stack_known = false; // the linker found the stack ("Stack starts at: ...")
  unsigned stack_start = 0; // its first byte
  unsigned stack_free = 0;  // "with N bytes available"
  // The linker's own complaints in the file ("ERROR: Couldn't get 200 bytes ...").
  std::vector<std::string> errors;
};

// Reads the text of a .mem file. False when it is not one (no RAM layout or no line for
// the program memory).
bool ParseMemReport(const std::string& text, MemUse* use);
// The same from a file; false with a German reason naming the file.
bool ReadMemReport(const std::string& path, MemUse* use, std::string* error);

// Bytes of free stack that count for the target: the linker's figure, cut at the end of
// the part's internal RAM where the linker was not told its size.
unsigned StackFreeOn(const MemUse& use, const TargetSettings& t);

// The size line: "Code 139 von 8192 Byte (2 %), interner RAM 17 von 256, externer RAM 0
// von 0, Stack 239 Byte frei" ("Stack unbekannt" where the linker found none). The
// internal RAM counts what the linker placed and what it could not.
std::string SizeLine(const MemUse& use, const TargetSettings& t);

// Every limit of the target the image exceeds, one German sentence each naming it:
// program memory, internal RAM, external RAM, and a stack with less room than the
// reserve. Empty when the image fits.
std::vector<std::string> SizeProblems(const MemUse& use, const TargetSettings& t);
