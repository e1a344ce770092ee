#include "core/s51dump.h"

#include <cstdio>

#include "core/numparse.h"
#include "core/srcmap.h"

namespace {

// "0x1234" at the start of a row, ended by a blank (or the row's end): its value and
// where it ends.
bool RowAddress(const std::string& l, unsigned* addr, size_t* end) {
  if (l.compare(0, 2, "0x") != 0) return false;
  size_t i = 2;
  while (i < l.size() && l[i] != ' ' && l[i] != '\t') ++i;
  if (!ParseHexDigits(l.substr(2, i - 2), 0xFFFFFFu, addr)) return false;
  *end = i;
  return true;
}

bool HexByte(const std::string& l, size_t at, unsigned char* v) {
  unsigned x = 0;
  if (at + 2 > l.size() || !ParseHexDigits(l.substr(at, 2), 0xFFu, &x)) return false;
  if (at + 2 < l.size() && l[at + 2] != ' ') return false;
  *v = static_cast<unsigned char>(x);
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string DumpCommand(MemSpace space, unsigned first, unsigned last) {
  const char* cmd = nullptr;
  int digits = 2;
  switch (space) {
    case MemSpace::Data:
    case MemSpace::Idata: cmd = "di"; break;
    case MemSpace::Sfr: cmd = "ds"; break;
    case MemSpace::Xdata: cmd = "dx"; digits = 4; break;
    case MemSpace::Code: cmd = "dch"; digits = 4; break;
    default: return "";
  }
  char b[64];
  snprintf(b, sizeof b, "%s 0x%0*x 0x%0*x", cmd, digits, first, digits, last);
  return b;
}

std::vector<unsigned char> ParseDump(const std::string& reply, unsigned first, unsigned last) {
  std::vector<unsigned char> bytes;
  if (last < first) return bytes;
  struct Row {
    unsigned addr;
    size_t end;
    std::string line;
  };
  std::vector<Row> rows;
  for (const std::string& l : SplitLines(reply)) {
    Row r{0, 0, l};
    if (RowAddress(l, &r.addr, &r.end)) rows.push_back(r);
  }
  const unsigned long long want = static_cast<unsigned long long>(last) - first + 1;
  unsigned long long next = first;
  for (size_t k = 0; k < rows.size() && bytes.size() < want; ++k) {
    const Row& r = rows[k];
    if (r.addr != next) break;
    // A row holds the bytes up to the next row's address; the characters after them may
    // look like bytes themselves, so no more are read.
    unsigned long long count = want - bytes.size();
    if (k + 1 < rows.size() && rows[k + 1].addr > r.addr && rows[k + 1].addr - r.addr < count)
      count = rows[k + 1].addr - r.addr;
    size_t at = r.end + 1;
    unsigned long long got = 0;
    unsigned char v = 0;
    while (got < count && HexByte(r.line, at, &v)) {
      bytes.push_back(v);
      ++got;
      at += 3;
    }
    if (got == 0) break;
    next += got;
    if (got < count) break;
  }
  return bytes;
}

std::string DisassembleCommand(unsigned first, unsigned last) {
  char b[64];
  snprintf(b, sizeof b, "dc 0x%04x 0x%04x", first, last);
  return b;
}

std::vector<DisasmRow> ParseDisassembly(const std::string& reply) {
  std::vector<DisasmRow> rows;
  std::string label;
  for (const std::string& l : SplitLines(reply)) {
    unsigned addr = 0;
    size_t end = 0;
    if (!RowAddress(l, &addr, &end)) continue;
    const std::string rest = l.substr(end);
    // "0x0159    <.func$11>:": a label row names the instruction after it.
    const std::string t = Trim(rest);
    if (!t.empty() && t[0] == '<' && t.back() == ':') {
      label = t.substr(0, t.size() - 1);
      continue;
    }
    // Address, a blank, two flag columns, a blank, three byte columns of three, the text.
    if (end + 4 > l.size()) continue;
    DisasmRow row;
    row.addr = addr;
    row.breakpoint = l[end + 1] == 'F';
    size_t at = end + 4;
    unsigned char v = 0;
    for (int i = 0; i < 3 && HexByte(l, at, &v); ++i, at += 3) row.bytes.push_back(v);
    if (row.bytes.empty()) continue;
    const size_t text = end + 4 + 9;
    row.text = text < l.size() ? Trim(l.substr(text)) : "";
    if (row.text.empty()) continue;
    row.label = label;
    label.clear();
    rows.push_back(std::move(row));
  }
  return rows;
}
