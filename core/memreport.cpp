/*
 * Turns the linker's memory summary into figures and judges them against a target. ReadMemReport
 * loads the file and hands its text to ParseMemReport, which goes through it once, line by line,
 * and fills a MemUse. SizeLine and SizeProblems then compare that MemUse with the sizes SizesOf
 * gives for the target settings, and both take the free stack from StackFreeOn, so the two texts
 * agree. Nothing is kept between calls.
 */
#include "core/memreport.h"

#include <cstdio>
#include <sstream>

#include "core/numparse.h"
#include "core/textfile.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "0x10:|S|S| |a|...|": the row's address and its cells, one letter each.
bool LayoutRow(const std::string& line, unsigned* addr, std::string* cells) {
  const size_t colon = line.find(':');
  // The prefix test also guarantees that the colon is at index 2 or later, so the length colon - 2
  // below cannot wrap.
  if (!StartsWith(line, "0x") || colon == std::string::npos || colon + 1 >= line.size() ||
      line[colon + 1] != '|')
    return false;
  if (!ParseHexDigits(line.substr(2, colon - 2), 0xFFu, addr)) return false;
  cells->clear();
  // Cells sit between bars: "|c|c|...|".
  for (size_t at = colon + 2; at + 1 < line.size() && line[at + 1] == '|'; at += 2)
    *cells += line[at];
  // Reading stops at the first cell without a closing bar. A row that yields no cell at all is no
  // layout row.
  return !cells->empty();
}

// The "Size" of a line of the "Other memory" table: the last number but one (the last
// is "Max"), decimal.
bool SizeColumn(const std::string& line, unsigned long* size) {
  const std::vector<std::string> w = Words(line);
  unsigned long long v = 0;
  // Counting from the end makes it irrelevant how many words the memory's name has. The size test
  // comes first because w.size() - 2 is unsigned and would wrap.
  if (w.size() < 2 || !ParseDecDigits(w[w.size() - 2], 0xFFFFFFFFULL, &v)) return false;
  *size = static_cast<unsigned long>(v);
  return true;
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") + 1 - a);
}

// "des AT89S52" for a part from the table; nothing for typed-in sizes.
std::string OfPart(const TargetSettings& t) {
  // The leading space lets the result be put straight after a noun. SizeProblems also takes an
  // empty result as the sign of typed-in sizes.
  const TargetSizes s = SizesOf(t);
  return s.name == kCustomPart ? "" : " des " + s.name;
}

}  // namespace

// Works on a local MemUse and copies it out only on success, so a failed call leaves *use as it
// was.
bool ParseMemReport(const std::string& text, MemUse* use) {
  MemUse u;
  bool layout = false, rom = false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trimmed(line);
    unsigned addr = 0;
    std::string cells;
    if (StartsWith(line, "Internal RAM layout:")) {
      layout = true;
    } else if (layout && LayoutRow(line, &addr, &cells)) {
      for (size_t i = 0; i < cells.size(); ++i) {
        // Blank cells are free and 'S' is stack; any other letter counts as one used byte.
        if (cells[i] == ' ' || cells[i] == 'S') continue;
        ++u.iram;
        // The last used cell read wins, so this is the highest one only if the rows come in rising
        // order. A used cell at index 3 of row 0x10 gives 0x14, one past its address 0x13.
        u.iram_end = addr + static_cast<unsigned>(i) + 1;
      }
    } else if (StartsWith(line, "Stack starts at:")) {
      // "Stack starts at: 0x09 (sp set to 0x08) with 247 bytes available."
      unsigned start = 0, sp = 0, free = 0;
      // All three numbers must be read, or the stack stays unknown. sp is read just to get to the
      // third.
      if (sscanf(line.c_str(), "Stack starts at: 0x%x (sp set to 0x%x) with %u bytes", &start, &sp,
                 &free) == 3) {
        u.stack_known = true;
        u.stack_start = start;
        u.stack_free = free;
      }
    } else if (StartsWith(t, "ROM/EPROM/FLASH")) {
      // A line whose size cannot be read leaves rom false, and unless another such line can be
      // read the whole report is refused.
      rom = SizeColumn(t, &u.code);
    } else if (StartsWith(t, "PAGED EXT. RAM") || StartsWith(t, "EXTERNAL RAM")) {
      unsigned long size = 0;
      if (SizeColumn(t, &size)) u.xram += size;
    } else if (t.find("ERROR") != std::string::npos) {
      unsigned wanted = 0;
      // Several such errors add up. Lines with other errors add no bytes but are still kept in
      // errors.
      if (sscanf(t.c_str(), "ERROR: Couldn't get %u bytes allocated in internal RAM", &wanted) == 1)
        u.iram_unplaced += wanted;
      u.errors.push_back(t);
    }
  }
  if (!layout || !rom) return false;
  *use = u;
  return true;
}

bool ReadMemReport(const std::string& path, MemUse* use, std::string* error) {
  TextFile f;
  // A missing file gets its own message; every other failure to read shares the second one.
  switch (ReadTextFile(path.c_str(), f, 1 << 20)) {
    case READ_OK:
      break;
    case READ_MISSING:
      *error = "Speicherübersicht --" + path + "-- fehlt";
      return false;
    default:
      *error = "Speicherübersicht --" + path + "-- kann nicht gelesen werden";
      return false;
  }
  if (!ParseMemReport(f.str(), use)) {
    *error = "Datei --" + path + "-- ist keine Speicherübersicht des Linkers";
    return false;
  }
  return true;
}

unsigned StackFreeOn(const MemUse& use, const TargetSettings& t) {
  const unsigned iram = SizesOf(t).iram_size;
  // Without this the subtraction below would wrap for a stack that starts beyond the part's RAM.
  if (use.stack_start >= iram) return 0;
  // A stack at 9 with 247 bytes ends at 256: a part with 256 bytes keeps 247, one with 128 gets
  // 128 - 9 = 119.
  return use.stack_start + use.stack_free > iram ? iram - use.stack_start : use.stack_free;
}

std::string SizeLine(const MemUse& use, const TargetSettings& t) {
  const TargetSizes s = SizesOf(t);
  // Adding half the divisor rounds to the nearest percent: 139 of 8192 gives (13900 + 4096) / 8192
  // = 2. A code size of 0 shows 0 instead of dividing by it.
  const unsigned long long percent =
      s.code_size ? (use.code * 100ULL + s.code_size / 2) / s.code_size : 0;
  std::string line = "Code " + std::to_string(use.code) + " von " + std::to_string(s.code_size) +
                     " Byte (" + std::to_string(percent) + " %), interner RAM " +
                     std::to_string(use.iram + use.iram_unplaced) + " von " +
                     std::to_string(s.iram_size) +
                     ", externer RAM " + std::to_string(use.xram) + " von " +
                     std::to_string(s.xram_size) + ", Stack ";
  if (use.stack_known)
    line += std::to_string(StackFreeOn(use, t)) + " Byte frei";
  else
    line += "unbekannt";
  return line;
}

std::vector<std::string> SizeProblems(const MemUse& use, const TargetSettings& t) {
  const TargetSizes s = SizesOf(t);
  const std::string of = OfPart(t);
  std::vector<std::string> out;
  if (use.code > s.code_size)
    out.push_back("Code zu groß: " + std::to_string(use.code) + " Byte, der Programmspeicher" + of +
                  " hat " + std::to_string(s.code_size) + " Byte");
  // At most one of the two sentences on internal RAM appears. The second catches a count that fits
  // while a cell lies too high: with 128 bytes of RAM and a used cell at 0x80, iram_end is 129 and
  // the text names 0x80.
  if (use.iram + use.iram_unplaced > s.iram_size) {
    out.push_back("Interner RAM zu klein: " + std::to_string(use.iram + use.iram_unplaced) +
                  " Byte belegt, der RAM" + of + " hat " + std::to_string(s.iram_size) + " Byte");
  } else if (use.iram_end > s.iram_size) {
    char addr[16];
    snprintf(addr, sizeof addr, "0x%02X", use.iram_end - 1);
    out.push_back("Interner RAM zu klein: belegt bis Adresse " + std::string(addr) +
                  ", der RAM" + of + " hat " + std::to_string(s.iram_size) + " Byte");
  }
  // A target with no external RAM gets the sentence that it is missing, not that it is too small.
  if (use.xram > s.xram_size && s.xram_size > 0)
    out.push_back("Externer RAM zu klein: " + std::to_string(use.xram) +
                  " Byte belegt, der externe RAM" + of + " hat " + std::to_string(s.xram_size) +
                  " Byte");
  else if (use.xram > s.xram_size)
    out.push_back("Externer RAM fehlt: " + std::to_string(use.xram) + " Byte belegt, " +
                  (of.empty() ? std::string("das Zielsystem") : "der " + s.name) + " hat keinen");
  // An unknown stack is not reported as a problem, and free room equal to the reserve is enough.
  if (use.stack_known && StackFreeOn(use, t) < t.stack_reserve)
    out.push_back("Stack zu klein: " + std::to_string(StackFreeOn(use, t)) +
                  " Byte frei, reserviert sind " + std::to_string(t.stack_reserve) + " Byte");
  return out;
}
