// Code bytes and machine cycles of each source line, from what a build leaves beside the
// source: the assembler's listing, or for C the compiler's debug records with the
// relocated listing of the assembler file it wrote; sums over lines and their run time.
#pragma once
#include <string>
#include <vector>

// What one source line was built into.
struct LineCost {
  int line = 0;                     // 1-based
  unsigned addr = 0;                // the lowest address of its code
  std::vector<unsigned char> code;  // its bytes in the order of the listing
  int cycles = 0;                   // machine cycles of its instructions, each counted once
  bool data = false;                // some bytes are data (.db, .dw ...), which take no time

  int bytes() const { return static_cast<int>(code.size()); }
};

// Per line of an assembler source, sorted by line, lines without code left out. The
// arguments are those of ReadListing (core/srcmap.h): the listing (base.rst relocated by
// the linker, or base.lst), the lines of the source, and which of the two it is.
std::vector<LineCost> CostFromListing(const std::string& listing,
                                      const std::vector<std::string>& source, bool relocated);

// Per line of the C file `source_name` (name without folder), sorted by line: the debug
// records of base.cdb place the code, and `rst`, the relocated listing of the base.asm
// that SDCC wrote for it, gives the instructions there. An instruction belongs to the
// line whose code holds its address (MapFromCdb), so a line's cost is that of all the
// instructions SDCC made for it, wherever they lie.
std::vector<LineCost> CostFromCdb(const std::string& cdb, const std::string& source_name,
                                  const std::string& rst);

// The cost of one line, or null for a line without code.
const LineCost* CostOfLine(const std::vector<LineCost>& costs, int line);

// The machine cycles of the instructions in `bytes`, as one listing line with the source
// text `text` holds them; 0 for a data directive (`*data` set then, as for bytes that
// start no instruction). Before linking, an AJMP or ACALL holds its page in a relocation
// rather than in the opcode, so where the first byte is no instruction of the text's
// mnemonic, the mnemonic decides.
int ListedCycles(const std::vector<unsigned char>& bytes, const std::string& text, bool* data);

struct CostSum {
  int lines = 0;  // lines with code
  int bytes = 0;
  long cycles = 0;
};

// The sum over the lines first..last (both included, in either order).
CostSum SumLines(const std::vector<LineCost>& costs, int first, int last);

// "12 Byte, 18 Zyklen = 19,5 µs": the time at `clock_hz` with 12 clocks per machine
// cycle; without the time where the clock is not above 0.
std::string FormatCost(const CostSum& sum, double clock_hz);

// The text of a line in the column beside the editor, of one width up to 999 cycles. With
// the address (assembler): "0030  75 89 01   2", address, up to three bytes in hex or
// their count ("0040  10 Byte   "), cycles (blank for data only). Without (C):
// " 12 B   8 Z", bytes and cycles. Empty for null.
std::string FormatLineCost(const LineCost* cost, bool with_address);
