// Assembler symbols of an image with their final addresses: the labels of the linker's
// relocated listings (<module>.rst), with the size of a ".ds" area, and the globals of
// the linker's map (<image>.map); the space of each comes from its area.
#pragma once
#include <string>
#include <vector>

#include "core/memspace.h"

struct AsmSymbol {
  std::string name;
  MemSpace space = MemSpace::None;  // Data, Idata, Xdata, Pdata, Bit or Code
  unsigned address = 0;
  unsigned size = 0;  // bytes (bits in Bit) a ".ds" reserves; 0 for a plain label
};

class AsmSymbols {
 public:
  // The labels of a relocated listing ("name:" and "name::"); the first listing or map
  // that names a symbol wins.
  void AddListing(const std::string& rst);
  // The globals of a linker map written with -m (names the map cut short included).
  void AddMap(const std::string& map);

  const AsmSymbol* Find(const std::string& name) const;
  const std::vector<AsmSymbol>& all() const { return symbols_; }
  // The labels in code, by rising address.
  std::vector<AsmSymbol> CodeLabels() const;

 private:
  void Add(AsmSymbol s);
  std::vector<AsmSymbol> symbols_;
};

// The space an area's bytes are in, from its attributes ("data", "xdata", "bit", "code",
// "pag" ...) or, where the map leaves them out, from SDCC's usual area names.
MemSpace AreaSpace(const std::string& name, const std::string& attrs);

// The first byte of the stack as the linker placed it (the symbol __start__stack, else
// the start of the area SSEG); -1 when the map names neither.
int StackStartFromMap(const std::string& map);
