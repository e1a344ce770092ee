// The call stack read from the internal RAM at a stop: the return addresses that LCALL
// and ACALL pushed (low byte first), each mapped to its function and source line. The
// stack also holds saved registers and locals, so a pair of bytes counts as a return
// address only where the code before it is a call instruction.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/cdb.h"
#include "core/imagelines.h"

// The functions of an image by code range: from the debug file, or from the code labels
// of an assembler program (each reaching to the next label).
class FunctionIndex {
 public:
  struct Entry {
    std::string name;
    unsigned begin = 0, end = 0;  // first and last address
  };
  static FunctionIndex FromCdb(const CdbModel& cdb);
  static FunctionIndex FromLabels(const AsmSymbols& symbols);
  // Both: the debug file's functions, and the code labels outside all of them (the
  // routines of assembler modules linked into a C program).
  static FunctionIndex FromBoth(const CdbModel& cdb, const AsmSymbols& symbols);

  // The function holding `addr`; null where none does.
  const Entry* At(unsigned addr) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;  // by rising begin
};

struct CallFrame {
  unsigned pc = 0;         // frame 0: the PC; the others: the return address
  unsigned call = 0;       // the call instruction's address (frame 0: the PC)
  int slot = -1;           // internal RAM address of the return address' high byte; -1: frame 0
  std::string function;    // empty where no function is known
  SourceLine line;         // the source line of `call`
};

// Reads code memory: the byte at an address, or -1 where it is not known.
using CodeReader = std::function<int(unsigned addr)>;

// From the innermost frame (the PC) outwards. `iram` holds the internal RAM from address
// 0 (at least up to SP); the stack runs from `stack_start` to `sp`. A pair of bytes at
// slots (i-1, i) is a return address r when the code holds an LCALL at r-3 or an ACALL
// at r-2; every byte below it is looked at in turn, the pair is skipped when it counts.
// `lines` may be null.
std::vector<CallFrame> CallChain(const std::vector<unsigned char>& iram, unsigned stack_start,
                                 unsigned sp, unsigned pc, const FunctionIndex& functions,
                                 const ImageLines* lines, const CodeReader& code);
