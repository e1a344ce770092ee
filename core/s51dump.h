// What s51 answers when the memory views ask it: memory dumps ("di", "ds", "dx", "dch")
// taken apart into bytes, and its disassembly ("dc") into rows of address, bytes and text.
#pragma once
#include <string>
#include <vector>

#include "core/memspace.h"

// The dump command for the bytes [first, last] of a space: "di 0x00 0xff" (internal RAM,
// Data and Idata), "ds 0x80 0xff" (SFRs), "dx 0x0000 0x00ff" (external RAM), "dch 0x0000
// 0x00ff" (code). Empty for a space s51 has no dump for.
std::string DumpCommand(MemSpace space, unsigned first, unsigned last);

// The bytes of a dump of [first, last]: rows "0x30 00 01 02 03 04 05 06 07 ........",
// each an address and as many bytes as reach to the next row's address (the last row: to
// `last`), then the characters. Rows must come in order from `first` on; the bytes
// collected up to a row that does not fit are returned (fewer than asked where s51 stops
// at the end of a memory).
std::vector<unsigned char> ParseDump(const std::string& reply, unsigned first, unsigned last);

// The disassembly command for the code from `first` up to `last`: "dc 0x0100 0x0140".
std::string DisassembleCommand(unsigned first, unsigned last);

// One instruction of "dc": "0x015b  ? e5 08    MOV    A,0x08".
struct DisasmRow {
  unsigned addr = 0;
  std::vector<unsigned char> bytes;  // 1 to 3
  std::string text;                  // the instruction as s51 writes it, trimmed
  std::string label;                 // "<.func$11>" from a label row just before it, if any
  bool breakpoint = false;           // s51 marks the address with a fetch breakpoint ('F')
};
std::vector<DisasmRow> ParseDisassembly(const std::string& reply);
