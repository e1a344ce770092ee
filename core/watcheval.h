// Watches evaluated at a stop: the memory read there, by space, and the rows a resolved
// watch shows from it (its value in hex and decimal, the rows under an array or a
// structure, the target under a pointer), with the bytes that were not read yet.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/intelhex.h"
#include "core/memspace.h"
#include "core/watchexpr.h"

// The memory of one stop: the pieces the simulator was asked for, and the code from the
// image itself.
class StopMemory {
 public:
  void Add(MemSnapshot piece);
  void SetCode(const CodeImage* code) { code_ = code; }
  // The byte at `addr` of `space` (Data and Idata are the internal RAM, Pdata is page 0
  // of the external RAM); -1 where it was not read.
  int Byte(MemSpace space, unsigned addr) const;
  int Byte(const ByteRef& b) const { return Byte(b.space, b.address); }
  // The piece of `space` that holds `addr`; null where none does.
  const MemSnapshot* Piece(MemSpace space, unsigned addr) const;
  void Clear() { pieces_.clear(); }

 private:
  std::vector<MemSnapshot> pieces_;
  const CodeImage* code_ = nullptr;
};

struct WatchRow {
  int depth = 0;          // 0 for the watch itself, 1 for a row under it, ...
  std::string path;       // names the row among all rows, to keep it open or closed
  std::string name;       // the expression, "[2]", ".x", "*p"
  std::string type;       // as C writes it
  std::string hex, dec;   // the value (an array of char also as a string)
  std::string note;       // German, where there is no value
  bool expandable = false, expanded = false;
  bool changed = false;   // the value differs from the one at the stop before
};

// Rows under a row open by default (a pointer's target) or closed (an array, a
// structure); `toggled` holds the paths whose rows the user opened or closed.
struct WatchLayout {
  const CdbModel* cdb = nullptr;
  const std::set<std::string>* toggled = nullptr;
  unsigned max_children = 256;  // rows under one array at most; a note says the rest
  int max_depth = 8;
};

// The rows of the watch `t`, shown as `name` under `path`, appended to `out`. Every byte
// they read is appended to `needed` (those not in `mem` leave their row without a value:
// read them and build the rows again).
void AddWatchRows(const WatchTarget& t, const std::string& name, const std::string& path,
                  const WatchFrame& frame, const StopMemory& mem, const WatchLayout& layout,
                  int depth, std::vector<WatchRow>* out, std::vector<ByteRef>* needed);

// The parameter names of a C function from the text of its head, "int f(char a, int
// *b[2])" gives {"a", "b"}; "void f(void)" none. Whatever follows ')' is left alone.
std::vector<std::string> ParameterNames(const std::string& head);

// The addresses of `refs` put together into ranges [first, last] of one space each,
// joined where fewer than `gap` bytes lie between them.
std::vector<MemRange> RangesOf(std::vector<ByteRef> refs, unsigned gap);
