// A watched value shown as the debugger's rows: its type as C writes it, a scalar in hex
// and decimal from its bytes (SDCC stores values little-endian), and the rows under an
// array or a structure, each with its own name, type, offset and size.
#pragma once
#include <string>
#include <vector>

#include "core/cdb.h"

// "unsigned char", "int", "long long", "float", "__bit", "char *", "char __xdata *",
// "char [5]", "int [2][3]", "struct point", "void (*)()".
std::string TypeName(const CdbType& t);

// Arrays and structures have rows under them instead of one value.
bool IsAggregate(const CdbType& t);

struct WatchText {
  std::string hex, dec;
};
// The value of a scalar from its bytes, lowest address first: char "0x41" / "65 'A'",
// int "0xFFFD" / "-3", float "0x3FC00000" / "1.5", a pointer "x:0x1234" / "x:4660" (the
// space as a watch address writes it; a generic pointer's third byte tells it: 0x00 xdata,
// 0x40 idata, 0x60 pdata, 0x80 code), a bit or bit-field "1" / "1". Fewer bytes than the
// type needs give "?" in both.
WatchText FormatValue(const CdbType& t, const std::vector<unsigned char>& bytes);

// One row under an array ("[3]") or a structure (".x").
struct WatchChild {
  std::string name;
  CdbType type;
  unsigned offset = 0;  // from the start of the parent
  unsigned size = 0;
};
// The rows under `t`; empty for a scalar. A structure's members come from `model` (the
// one of `module` where several modules define the same tag).
std::vector<WatchChild> Children(const CdbType& t, const CdbModel* model,
                                 const std::string& module = "");
