// Line maps: the input as an assembler listing (relocated and not) and as C debug
// records, then the map's queries; the same text through the other readers of these
// files (the debug file's model, the line costs, the lines of an image), and as the head
// of a C function whose parameters the debugger names.
#include "core/cdb.h"
#include "core/imagelines.h"
#include "core/listing_cost.h"
#include "core/srcmap.h"
#include "core/watcheval.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {
      "                                      1 ; blink\n"
      "                                      2 \t.area CSEG (ABS,CODE)\n"
      "      000000                          3 \t.org 0x0000\n"
      "      000000 02 00 30         [24]    4 \tljmp main\n"
      "      000030                          5 main:\n"
      "      000030 B2 90            [12]    6 \tcpl P1.0\n",
      "M:c\nF:G$main$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
      "L:C$c.c$3$0_0$1:0\nL:C$c.c$4$1_0$1:4\nL:G$main$0_0$0:0\nL:XG$main$0_0$0:10\n",
      "L:C$c.c$1$0$0:FFFFFFFFFFFFFFFFF\nL:C$c.c$99999999999999999999$0$0:10\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitLines(text);
  const SourceMap maps[] = {MapFromListing(text, lines, true), MapFromListing(text, {}, false),
                            MapFromCdb(text, "c.c")};
  for (const SourceMap& m : maps) {
    for (const SourceMap::Range& r : m.ranges()) {
      FuzzCheck(r.begin <= r.end && r.end <= 0x1000000u + 64, "a range is an address range");
      m.LineAt(r.begin);
      m.AddressesOf(r.line);
      FuzzCheck(m.LineWithCodeFrom(r.line) != 0, "a line of a range has code from it on");
    }
    for (unsigned a : m.LineStarts()) m.IsLineStart(a);
  }
  CdbModel::Parse(text);
  CostFromListing(text, lines, true);
  CostFromCdb(text, "c.c", text);
  ImageLinesFromCdb(text, "/p");
  // The same text as a C function's head.
  for (const std::string& name : ParameterNames(text)) FuzzCheck(!name.empty(), "a parameter has a name");
  return 0;
}
