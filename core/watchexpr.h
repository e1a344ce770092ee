// A watch expression as the user types it, resolved to where its bytes are and what type
// they have: a C variable from the debug file (seen from the function the PC is in, with
// ".member" and "[index]" after it), an assembler symbol ("name" a byte, "name:w" a word),
// or a plain address ("i:0x30", "d:0x30", "x:0x1000", "c:0x100", "b:0x20"; ":w" makes it a
// word). What cannot be resolved is said in German.
#pragma once
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/cdb.h"
#include "core/watchvalue.h"

// What a watch looks at.
struct WatchTarget {
  std::string text;   // the expression as typed, trimmed
  MemSpace space = MemSpace::None;  // Data, Idata, Sfr, Xdata, Code, Bit, Register, Stack, XStack
  unsigned address = 0;  // Bit: the bit address; unused for Register, Stack, XStack
  int stack_offset = 0;  // Stack, XStack: from the frame pointer
  std::vector<std::string> regs;  // Register: "r6", "r7", ... lowest byte first
  unsigned size = 0;
  CdbType type;
  std::string module;  // the module whose structures the type refers to
};

// Where the watch is evaluated: the debug model and the assembler symbols (either may be
// null) and the PC, whose function gives the locals.
struct WatchScope {
  const CdbModel* cdb = nullptr;
  const AsmSymbols* symbols = nullptr;
  unsigned pc = 0;
};

// False with a German `error` when the expression cannot be resolved.
bool ParseWatch(const std::string& text, const WatchScope& scope, WatchTarget* out,
                std::string* error);

// The target of a row under `parent` (an array element or a structure member).
WatchTarget ChildTarget(const WatchTarget& parent, const WatchChild& child);

// One byte to read for a watch: internal RAM (Idata, 0x00-0xFF), an SFR, external RAM or
// code.
struct ByteRef {
  MemSpace space = MemSpace::None;
  unsigned address = 0;
};
// What the frame-relative places need: the register bank PSW selects and the frame
// pointers of a reentrant function (SDCC's _bp in internal RAM; _bpx for the external
// stack).
struct WatchFrame {
  int bank = 0;
  unsigned bp = 0, xbp = 0;
};
// The bytes of `t`, lowest first. False with a German `error` where they cannot be read
// (a variable the compiler keeps in no register at this point, or one in fewer
// registers than its size).
bool TargetBytes(const WatchTarget& t, const WatchFrame& frame, std::vector<ByteRef>* bytes,
                 std::string* error);
