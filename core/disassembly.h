// The image's code as s51 disassembles it, gathered piece by piece and kept for the
// session (code memory does not change while the program runs): the code view shows
// the rows around the PC from here without asking the simulator again.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "core/intelhex.h"
#include "core/s51dump.h"

class Disassembly {
 public:
  // Takes rows of one "dc" answer. Where a row overlaps rows already kept, it replaces
  // them when `over` is set (a disassembly from the PC, which is surely an instruction),
  // else it is left out (a piece that began inside another one's last instruction).
  void Add(const std::vector<DisasmRow>& rows, bool over);
  bool empty() const { return rows_.empty(); }
  // A row begins at `addr`.
  bool Has(unsigned addr) const { return rows_.count(addr) != 0; }
  // Up to `before` rows before the one at `addr` and `after` rows from it on, rising; the
  // rows from `addr` on only where a row begins there.
  std::vector<const DisasmRow*> Around(unsigned addr, int before, int after) const;

 private:
  std::map<unsigned, DisasmRow> rows_;
};

// The pieces [first, last] in which to disassemble the image: each run of its bytes, cut
// at every address in `starts` (where code is known to begin: line starts, labels,
// functions) so that data between code cannot shift the instructions after it, and
// pieces shorter than `min_piece` joined to the one before. At most `max_piece` bytes a
// piece, so that no answer grows too long.
std::vector<std::pair<unsigned, unsigned>> DisassemblyPieces(const CodeImage& code,
                                                            std::vector<unsigned> starts,
                                                            unsigned min_piece, unsigned max_piece);
