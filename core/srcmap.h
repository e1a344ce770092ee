// Code addresses and the source lines they were built from, read from what the SDCC tools
// leave beside a source: the assembler's listing (base.rst once the linker has put in the
// final addresses, base.lst before) or the C compiler's debug records (base.cdb).
#pragma once
#include <map>
#include <string>
#include <vector>

class SourceMap {
 public:
  // The code bytes [begin, end) were built from source line `line` (1-based).
  struct Range {
    unsigned begin = 0, end = 0;
    int line = 0;
  };

  bool empty() const { return ranges_.empty(); }
  // The source line whose code holds `addr`; 0 where the address belongs to no line.
  int LineAt(unsigned addr) const;
  // Where the code of `line` begins: one address for an assembler line, every statement
  // start of a C line (a loop head has two). Empty for a line without code.
  std::vector<unsigned> AddressesOf(int line) const;
  // The first line from `line` on where code begins; 0 when none does.
  int LineWithCodeFrom(int line) const;
  // All addresses where a line's code begins, sorted.
  const std::vector<unsigned>& LineStarts() const { return starts_; }
  bool IsLineStart(unsigned addr) const;
  // True for C, whose lines are statements stepped one at a time; false for assembler,
  // where a step is one instruction.
  bool by_statement() const { return by_statement_; }
  const std::vector<Range>& ranges() const { return ranges_; }

 private:
  friend SourceMap MapFromListing(const std::string&, const std::vector<std::string>&, bool);
  friend SourceMap MapFromCdb(const std::string&, const std::string&);
  void Finish();

  std::vector<Range> ranges_;                   // sorted by begin
  std::map<int, std::vector<unsigned>> line_addrs_;
  std::vector<unsigned> starts_;
  bool by_statement_ = false;
};

// One line of an sdas8051 listing with code at its final address (bytes that did not fit
// on it added), or a label on a line of the assembled file's own.
struct ListedCode {
  int line = 0;                      // the line of the assembled file it belongs to
  unsigned addr = 0;
  std::vector<unsigned char> bytes;  // empty for a label
  std::string text;                  // the source text the listing shows on that line
};

// The code of an sdas8051 listing written with -l (hexadecimal, as "-plosgff" gives it),
// in the listing's order. `source` holds the lines of the assembled file: a listing line
// counts as that file's line only where its text matches, which tells the file's own
// lines from those of included files and macro expansions (numbered from 1 again). Code
// of an include or a macro belongs to the line that pulled it in. With `source` empty
// every line counts. `relocated` is true for the linker's base.rst; in base.lst only
// absolute areas carry final addresses, so code of relocatable areas is left out there.
std::vector<ListedCode> ReadListing(const std::string& listing,
                                    const std::vector<std::string>& source, bool relocated);

// The map of that code (see ReadListing).
SourceMap MapFromListing(const std::string& listing, const std::vector<std::string>& source,
                         bool relocated);

// From the line records "L:C$file$line$level$block:ADDR" of an SDCC debug file, for the
// C file named `source_name` (file name without folder, as the records give it). A line
// reaches up to the next statement of the same function; the function bounds come from
// the records "L:G$name..." / "L:XG$name..." (static functions: F / XF).
SourceMap MapFromCdb(const std::string& cdb, const std::string& source_name);

// The lines of a text without their line ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(const std::string& text);

// One line of an sdas listing taken apart: the address column (-1: none), how many code
// bytes it lists, the source line number (0: none) and the source text.
struct ListingRow {
  long addr = -1;
  int nbytes = 0;
  int number = 0;
  std::string text;
};
ListingRow ReadListingRow(const std::string& line);
// ".area NAME (ATTR,...)": the area's name and its attributes in lower case ("" when the
// line gives none). False for any other line.
bool ReadAreaLine(const std::string& text, std::string* name, std::string* attrs);
