// The source lines of a whole image: every module's address/line map put together, so that
// an address leads to the file and line it was built from and a line of any source of the
// image to its addresses. C modules come from the image's debug file (<image>.cdb),
// assembler modules from their relocated listings (<module>.rst).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/srcmap.h"

struct SourceLine {
  std::string file;  // empty: no source is known for the address
  int line = 0;
  bool operator==(const SourceLine& o) const { return file == o.file && line == o.line; }
};

class ImageLines {
 public:
  // The map of one source; `file` is its path as the caller will ask for it.
  void Add(const std::string& file, SourceMap map);

  bool empty() const;
  // The source and line whose code holds `addr`.
  SourceLine LineAt(unsigned addr) const;
  // Where the code of a line of `file` begins (empty: no code, or not a source of the image).
  std::vector<unsigned> AddressesOf(const std::string& file, int line) const;
  // The map of one source; null when it is none of the image's.
  const SourceMap* MapOf(const std::string& file) const;
  // Every address where a line of any source begins, sorted.
  std::vector<unsigned> LineStarts() const;
  std::vector<std::string> files() const;

 private:
  std::vector<std::pair<std::string, SourceMap>> maps_;
};

// The C sources named by the line records of a debug file, each with its map; a source's
// path is `dir` joined with the name the records give.
ImageLines ImageLinesFromCdb(const std::string& cdb, const std::string& dir);

// The modules an image was linked from, as paths without extension: the object files the
// linker's script <base>.lk names, else the "Files Linked" of <base>.map, else <base>.
std::vector<std::string> ImageModules(const std::string& dir, const std::string& base);

// The image a module <dir>/<base> was built into: its own <base>.ihx where there is one,
// else the newest image of the folder linked from it (a makefile's main.ihx for led.c),
// else its own path all the same (which then does not exist).
std::string ImageOfModule(const std::string& dir, const std::string& base);

// Everything of the image <dir>/<base>.ihx: its C sources through <base>.cdb, and each
// assembler module (one with a listing <module>.rst and a source <module>.asm, .a51 or .s
// beside it, and no <module>.c) through its listing.
ImageLines LoadImageLines(const std::string& dir, const std::string& base);
