// Simulator replies: split at the prompts in arbitrary pieces, then every parser on each.
#include "core/disassembly.h"
#include "core/s51dump.h"
#include "core/s51reply.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {
      Bytes("info registers\n000000 00 00 00 00 00 00 00 00 ........\n"
                  "ACC= 0x00   0 . B= 0x00 DPTR= 0x0000 @DPTR= 0x00   0 .\n"
                  " PSW= 0x00 CY=0 AC=0 OV=0 P=0 SP= 0x07\n\0"),
      Bytes("get sfr 0x80 0x90 0xa0 0xb0\n0x80 ff\n0x90 ff\n0xa0 ff\n0xb0 ff\n\0"),
      Bytes("Stop at 0x000034: (104) Breakpoint\nHost usage: 0.000033 sec\n\0"),
      Bytes("state\nCPU state= OK PC= 0x000030 XTAL= 1.10592e+07\nTotal time since last reset= 0 sec (0 clks)\n\0"),
      Bytes("dch 0x0000 0x0007\n0x0000 02 00 30 ff ff ff ff ff\n\0"),
      "Stop at 0x" + std::string(40, 'F') + ": (" + std::string(30, '9') + ") x\n",
  };
}

// Since a NUL marks the end of each reply, the input is fed as one stream in varying pieces, so
// prompts fall at the edges and in the middle of pieces. The parsers run on every reply, whatever
// command it might answer. Most of their results are dropped, as the point is that they survive
// any text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  ReplySplitter split;
  size_t at = 0, piece = 1;
  std::string reply;
  size_t replies = 0;
  while (at < size) {
    const size_t n = piece < size - at ? piece : size - at;
    split.Feed(p + at, n);
    at += n;
    // Keeps the piece between 1 and 17 bytes, so the loop moves on each time: 1, 4, 13, 6, 2, 7
    // and so on, back to 1 after 16 pieces.
    piece = piece * 3 % 17 + 1;
    // One piece can complete several replies, so they are drawn until none is left.
    while (split.Next(&reply)) {
      ++replies;
      FuzzCheck(reply.find('\0') == std::string::npos, "a reply holds no prompt");
      CpuState s;
      ParseRegisters(reply, &s);
      ParsePorts(reply, &s);
      ParseStatus(reply, &s);
      StopReport stop = ParseStop(reply);
      FuzzCheck(!stop.found || stop.code >= -1, "a stop code is a code or unknown");
      ParseCodeBytes(reply, 8);
      DropEcho(reply, "info registers");
      ParseDump(reply, 0x20, 0x2F);
      const std::vector<DisasmRow> rows = ParseDisassembly(reply);
      // The rows kept for the code view: however they overlap, none overlaps another.
      Disassembly kept;
      kept.Add(rows, false);
      kept.Add(rows, true);
      unsigned end = 0;
      bool first = true;
      // Without rows the query uses address 0, as rows[0] would not exist. The check also demands
      // ascending order: a 3-byte row at 0x30 sets `end` to 0x33, and the next may not start below
      // that.
      for (const DisasmRow* r : kept.Around(rows.empty() ? 0 : rows[0].addr, 1000, 1000)) {
        FuzzCheck(first || r->addr >= end, "kept rows do not overlap");
        end = r->addr + static_cast<unsigned>(r->bytes.size());
        first = false;
      }
    }
  }
  // Counted from the raw input, independently of the splitter. Text after the last NUL must give
  // no reply.
  size_t nuls = 0;
  for (size_t i = 0; i < size; ++i) nuls += p[i] == '\0';
  FuzzCheck(replies == nuls, "one reply per prompt");
  return 0;
}
