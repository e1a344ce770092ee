// Bytes and cycles per source line from the build's listings, and their sums.
#include "core/listing_cost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/isa8051.h"
#include "core/srcmap.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The dot and '$' count as part of a word, so ".db" keeps the dot that ListedCycles tests for, and
// a label such as "1$:" is read whole.
bool WordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '$';
}

// The first word of a source line after its labels ("loop: djnz r7,loop" -> "djnz").
std::string Operation(const std::string& text) {
  size_t p = 0;
  for (;;) {
    while (p < text.size() && Blank(text[p])) ++p;
    const size_t s = p;
    while (p < text.size() && WordChar(text[p])) ++p;
    // A word directly followed by a colon is a label. Its colons, one or more, are skipped and the
    // search starts again, so several labels in a row are passed over. Blank text, or text that
    // starts with ';', gives an empty string.
    if (p < text.size() && text[p] == ':') {
      while (p < text.size() && text[p] == ':') ++p;
      continue;
    }
    return text.substr(s, p - s);
  }
}

// Adds one listing line's code to the cost of its source line.
void Add(LineCost& c, const ListedCode& l) {
  // This has to run before the bytes are appended: a fresh entry has addr 0, which would otherwise
  // stay the lowest address.
  if (c.code.empty() || l.addr < c.addr) c.addr = l.addr;
  c.code.insert(c.code.end(), l.bytes.begin(), l.bytes.end());
  // ListedCycles resets its flag on every call, so it gets a local one. Writing to c.data directly
  // would forget data found by an earlier listing line.
  bool data = false;
  c.cycles += ListedCycles(l.bytes, l.text, &data);
  c.data = c.data || data;
}

// The map's rising keys give the order that the binary search in CostOfLine relies on. The entries
// are moved out, so by_line is of no use afterwards.
std::vector<LineCost> Sorted(std::map<int, LineCost>& by_line) {
  std::vector<LineCost> v;
  v.reserve(by_line.size());
  for (auto& e : by_line) {
    e.second.line = e.first;
    v.push_back(std::move(e.second));
  }
  return v;
}

// "19,5": one decimal, German decimal comma.
std::string Decimal(double v, int decimals) {
  char b[48];
  snprintf(b, sizeof b, "%.*f", decimals, v);
  std::string s = b;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace

int ListedCycles(const std::vector<unsigned char>& bytes, const std::string& text, bool* data) {
  *data = false;
  const std::string op = Operation(text);
  if (!op.empty() && op[0] == '.') {
    *data = true;  // .db, .dw, .ascii ...: bytes that are not run
    return 0;
  }
  if (bytes.empty()) return 0;
  const std::vector<const InsnForm*> forms = FormsOf(op);
  const InsnForm* first = DecodeOpcode(bytes[0]);
  // A mnemonic with a single form fixes the cycles even when the first byte decodes to something
  // else. With several forms the name alone cannot choose, so the bytes are decoded below.
  if (forms.size() == 1 && (!first || strcmp(first->mnemonic, forms[0]->mnemonic) != 0))
    return forms[0]->cycles;
  // Normally one instruction; step through the bytes in case a line holds more.
  int cycles = 0;
  // For 75 89 01 the opcode 75 is three bytes long, so p goes from 0 to 3 and the loop ends after
  // one instruction.
  for (size_t p = 0; p < bytes.size();) {
    const InsnForm* f = DecodeOpcode(bytes[p]);
    // Without a known length the next instruction cannot be found, so stepping stops here. Cycles
    // counted so far are kept.
    if (!f) {
      *data = true;
      break;
    }
    cycles += f->cycles;
    p += f->bytes;
  }
  return cycles;
}

std::vector<LineCost> CostFromListing(const std::string& listing,
                                      const std::vector<std::string>& source, bool relocated) {
  std::map<int, LineCost> by_line;
  for (const ListedCode& l : ReadListing(listing, source, relocated))
    if (!l.bytes.empty()) Add(by_line[l.line], l);
  return Sorted(by_line);
}

std::vector<LineCost> CostFromCdb(const std::string& cdb, const std::string& source_name,
                                  const std::string& rst) {
  const SourceMap map = MapFromCdb(cdb, source_name);
  std::map<int, LineCost> by_line;
  if (map.empty()) return {};
  // No source lines are passed because l.line is not used here: the address alone decides the
  // line.
  for (const ListedCode& l : ReadListing(rst, {}, true)) {
    if (l.bytes.empty()) continue;
    const int line = map.LineAt(l.addr);
    if (line > 0) Add(by_line[line], l);
  }
  return Sorted(by_line);
}

const LineCost* CostOfLine(const std::vector<LineCost>& costs, int line) {
  // Needs costs sorted by line, as Sorted leaves them. The pointer returned points into the
  // caller's vector and is valid only as long as that is left unchanged.
  auto it = std::lower_bound(costs.begin(), costs.end(), line,
                             [](const LineCost& c, int l) { return c.line < l; });
  return it != costs.end() && it->line == line ? &*it : nullptr;
}

CostSum SumLines(const std::vector<LineCost>& costs, int first, int last) {
  if (first > last) std::swap(first, last);
  CostSum sum;
  for (const LineCost& c : costs)
    if (c.line >= first && c.line <= last) {
      ++sum.lines;
      sum.bytes += c.bytes();
      sum.cycles += c.cycles;
    }
  return sum;
}

std::string FormatCost(const CostSum& sum, double clock_hz) {
  std::string t = std::to_string(sum.bytes) + " Byte, " + std::to_string(sum.cycles) +
                  (sum.cycles == 1 ? " Zyklus" : " Zyklen");
  // Written as a negation so that NaN also ends here, which clock_hz <= 0 would let through.
  if (!(clock_hz > 0)) return t;
  // 18 cycles at 11059200 Hz: 18 * 12 * 1e6 / 11059200 = 19.53, shown as "19,5 µs".
  const double us = static_cast<double>(sum.cycles) * 12.0 * 1e6 / clock_hz;
  if (us < 1000) return t + " = " + Decimal(us, 1) + " µs";
  if (us < 1e6) return t + " = " + Decimal(us / 1e3, 2) + " ms";
  return t + " = " + Decimal(us / 1e6, 3) + " s";
}

std::string FormatLineCost(const LineCost* cost, bool with_address) {
  if (!cost) return "";
  char b[64];
  if (!with_address) {
    snprintf(b, sizeof b, "%3d B %3d Z", cost->bytes(), cost->cycles);
    return b;
  }
  std::string bytes;
  if (cost->bytes() <= 3) {
    for (unsigned char c : cost->code) {
      char h[4];
      snprintf(h, sizeof h, "%02X", c);
      bytes += (bytes.empty() ? "" : " ") + std::string(h);
    }
  } else {
    bytes = std::to_string(cost->bytes()) + " Byte";
  }
  char cycles[16] = "   ";
  // A line with both data and instructions still shows its cycles; the blanks stay only where data
  // is set and no cycles were counted.
  if (cost->cycles > 0 || !cost->data) snprintf(cycles, sizeof cycles, "%3d", cost->cycles);
  snprintf(b, sizeof b, "%04X  %-8s %s", cost->addr & 0xFFFF, bytes.c_str(), cycles);
  return b;
}
