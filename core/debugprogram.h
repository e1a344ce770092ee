// What the debugger knows of an image besides the simulator, read from what the tools
// left beside it: the lines of every source, the debug file's model, the assembler
// symbols, the code bytes, the functions by range and where the stack begins.
#pragma once
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/callstack.h"
#include "core/cdb.h"
#include "core/imagelines.h"
#include "core/intelhex.h"

struct DebugProgram {
  std::string image;       // <dir>/<base>.ihx
  std::string dir, base;
  ImageLines lines;        // of every source: C through the debug file, assembler through listings
  CdbModel cdb;
  bool has_cdb = false;
  AsmSymbols symbols;      // labels of the listings, globals of the linker's map
  CodeImage code;          // the image's bytes
  FunctionIndex functions; // from the debug file and the labels outside its functions
  unsigned stack_start = 8;  // first byte of the stack (the reset value of SP is 7)

  // Addresses where code is known to begin: line starts, functions, code labels, rising.
  std::vector<unsigned> CodeStarts() const;
  // Reads a byte of the image's code (-1 where it has none).
  CodeReader Code() const;
};

// Reads the image <dir>/<base>.ihx and what lies beside it: <base>.cdb, <base>.map, and
// of each module the relocated listing <module>.rst (for an assembler module without
// one, its listing <module>.lst). A file that is there but is no regular file (a FIFO,
// a device) is not read and stops it: false with the reason in German. A missing side
// file only leaves its part out, a broken image its code (the simulator reports it).
bool LoadDebugProgram(const std::string& dir, const std::string& base, DebugProgram* out,
                      std::string* problem);

// Where the stack begins when the map does not say: after the first "MOV SP,#n" of the
// code (n + 1), else 8.
unsigned StackStartFromCode(const CodeImage& code);
