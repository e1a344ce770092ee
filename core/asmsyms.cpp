/*
 * Collects assembler symbols with their address, memory space and size from linker listings and
 * maps. Both readers follow the current area line by line, let AreaSpace turn it into a memory
 * space and hand their symbols to Add, which keeps the first one of a name. Listings should
 * therefore be added before the map: map symbols have size 0, and one added first would shut out
 * the listing's size.
 */
#include "core/asmsyms.h"

#include <algorithm>
#include <map>

#include "core/numparse.h"
#include "core/srcmap.h"

namespace {

bool IsSymbolChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '$';
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "name:" or "name::" at the start of a listing's source text; the rest after it.
bool LabelOf(const std::string& text, std::string* name, std::string* rest) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const size_t start = i;
  while (i < text.size() && IsSymbolChar(text[i])) ++i;
  if (i == start || i >= text.size() || text[i] != ':') return false;
  // A label never starts with a digit (those are sdas' local "1$:" labels).
  if (text[start] >= '0' && text[start] <= '9') return false;
  *name = text.substr(start, i - start);
  ++i;
  if (i < text.size() && text[i] == ':') ++i;
  *rest = text.substr(i);
  return true;
}

// The byte count of ".ds N" (or ".rs", ".blkb"); 0 when the line reserves nothing.
unsigned Reserved(const std::string& rest) {
  const std::vector<std::string> w = Words(rest);
  if (w.size() < 2) return 0;
  std::string d = w[0];
  for (char& c : d)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (d != ".ds" && d != ".rs" && d != ".blkb") return 0;
  unsigned n = 0;
  // An expression that does not parse as a number also gives 0, and AddListing then measures the
  // distance to the next label.
  return ParseUserNumber(w[1], 0x10000u, &n) ? n : 0;
}

}  // namespace

MemSpace AreaSpace(const std::string& name, const std::string& attrs) {
  // Commas on both sides make each attribute a whole word: "REL,CON,XDATA" becomes
  // ",REL,CON,XDATA,", where ",DATA," is not found.
  std::string a = "," + Upper(attrs) + ",";
  for (char& c : a)
    if (c == ' ' || c == '\t') c = ',';
  auto has = [&a](const char* w) { return a.find("," + std::string(w) + ",") != std::string::npos; };
  if (has("BIT")) return MemSpace::Bit;
  if (has("PAG")) return MemSpace::Pdata;
  if (has("XDATA")) return MemSpace::Xdata;
  if (has("CODE")) return MemSpace::Code;
  const std::string n = Upper(name);
  // Tested before the DATA attribute, so that an ISEG area marked DATA still counts as Idata.
  if (n == "ISEG" || n == "IABS") return MemSpace::Idata;
  if (has("DATA")) return MemSpace::Data;
  if (n == "BSEG") return MemSpace::Bit;
  if (n == "PSEG") return MemSpace::Pdata;
  if (n == "XSEG" || n == "XISEG" || n == "XABS" || n == "XSTK") return MemSpace::Xdata;
  if (n == "DSEG" || n == "OSEG" || n == "SSEG" || n == "RSEG" || n.compare(0, 8, "REG_BANK") == 0 ||
      n == "BSEG_BYTES" || n == "BIT_BANK")
    return MemSpace::Data;
  // What no rule above names, such as HOME or CSEG without attributes, is taken as code.
  return MemSpace::Code;
}

void AsmSymbols::Add(AsmSymbol s) {
  // The comparison in Find is exact, so names that differ only in case are separate symbols.
  if (s.name.empty() || Find(s.name)) return;
  symbols_.push_back(std::move(s));
}

const AsmSymbol* AsmSymbols::Find(const std::string& name) const {
  for (const AsmSymbol& s : symbols_)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<AsmSymbol> AsmSymbols::CodeLabels() const {
  std::vector<AsmSymbol> code;
  for (const AsmSymbol& s : symbols_)
    if (s.space == MemSpace::Code) code.push_back(s);
  // The stable sort keeps labels that share an address in the order they were added.
  std::stable_sort(code.begin(), code.end(),
                   [](const AsmSymbol& a, const AsmSymbol& b) { return a.address < b.address; });
  return code;
}

void AsmSymbols::AddListing(const std::string& rst) {
  std::map<std::string, std::string> area_attrs;  // given at an area's first use
  std::string area = "_CODE";
  std::vector<AsmSymbol> found;
  std::vector<std::string> found_area;
  for (const std::string& line : SplitLines(rst)) {
    const ListingRow row = ReadListingRow(line);
    if (row.number <= 0) continue;
    std::string name, attrs;
    if (ReadAreaLine(row.text, &name, &attrs)) {
      // An area reopened without attributes keeps those it had; otherwise its later labels could
      // land in the wrong space.
      if (!attrs.empty() || !area_attrs.count(name)) area_attrs[name] = attrs;
      area = name;
      continue;
    }
    std::string label, rest;
    if (row.addr < 0 || !LabelOf(row.text, &label, &rest)) continue;
    AsmSymbol s;
    s.name = label;
    s.address = static_cast<unsigned>(row.addr);
    s.space = AreaSpace(area, area_attrs[area]);
    s.size = Reserved(rest);
    found.push_back(s);
    found_area.push_back(area);
  }
  // A label before a ".ds" of an expression reaches to the next label of its area.
  for (size_t i = 0; i < found.size(); ++i) {
    // Code labels keep size 0, as they mark places rather than reserved storage.
    if (found[i].size != 0 || found[i].space == MemSpace::Code) continue;
    // Labels at the same address are passed over. With labels at 0x08, 0x08 and 0x0A in one area,
    // the first two both get size 2; the last label of an area keeps 0.
    for (size_t j = i + 1; j < found.size(); ++j)
      if (found_area[j] == found_area[i] && found[j].address > found[i].address) {
        found[i].size = std::min(found[j].address - found[i].address, 0x10000u);
        break;
      }
  }
  // Added only now, because Add stores a copy that the size pass above could no longer reach.
  for (AsmSymbol& s : found) Add(std::move(s));
}

void AsmSymbols::AddMap(const std::string& map) {
  // The space of the latest area header holds for all symbols up to the next header.
  MemSpace space = MemSpace::Code;
  for (const std::string& line : SplitLines(map)) {
    std::vector<std::string> w = Words(line);
    // "DSEG   00000000   0000006D =   109. bytes (REL,CON)": an area begins.
    if (w.size() >= 7 && w[3] == "=" && w[5] == "bytes") {
      std::string attrs = w[6];
      if (attrs.size() >= 2 && attrs.front() == '(' && attrs.back() == ')')
        attrs = attrs.substr(1, attrs.size() - 2);
      // For the DSEG line above, the attributes "REL,CON" name no space, so the area name decides
      // and gives Data.
      space = AreaSpace(w[0], attrs);
      continue;
    }
    // "C:   00000021  _counter   main" or "  00000000  l_HOME  |  00000003  s_CSEG ...".
    for (const std::string& part : SplitAt(line, '|')) {
      std::vector<std::string> p = Words(part);
      // Drops a leading space mark such as "C:", so that the address is p[0] and the name p[1] in
      // both layouts.
      if (!p.empty() && p[0].size() == 2 && p[0][1] == ':') p.erase(p.begin());
      unsigned addr = 0;
      if (p.size() < 2 || p[0].size() != 8 || !ParseHexDigits(p[0], 0xFFFFFFu, &addr)) continue;
      const std::string& name = p[1];
      // These are the linker's own start and length entries for areas; a length is not an address
      // at all.
      if (name.compare(0, 2, "s_") == 0 || name.compare(0, 2, "l_") == 0) continue;
      if (name.empty() || !IsSymbolChar(name[0]) || (name[0] >= '0' && name[0] <= '9')) continue;
      Add({name, space, addr, 0});
    }
  }
}

int StackStartFromMap(const std::string& map) {
  int sseg = -1;
  for (const std::string& line : SplitLines(map)) {
    for (const std::string& part : SplitAt(line, '|')) {
      std::vector<std::string> p = Words(part);
      if (!p.empty() && p[0].size() == 2 && p[0][1] == ':') p.erase(p.begin());
      unsigned addr = 0;
      if (p.size() < 2 || !ParseHexDigits(p[0], 0xFFu, &addr)) continue;
      // The symbol settles the answer at once, while s_SSEG is only remembered, since
      // __start__stack may still follow. "00000022 __start__stack" gives 34.
      if (p[1] == "__start__stack") return static_cast<int>(addr);
      if (p[1] == "s_SSEG") sseg = static_cast<int>(addr);
    }
  }
  return sseg;
}
