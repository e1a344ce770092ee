#include "core/srcmap.h"

#include <algorithm>
#include <cstdlib>

#include "core/intelhex.h"

namespace {

// The largest address a listing or debug record may name: the linker's 24 bits.
constexpr long kMaxAddress = 0xFFFFFF;

// Value of the hex digits s[pos, pos + n); -1 unless all n are hex digits and the value
// is an address (leading zeros allowed, no more than kMaxAddress).
long HexField(const std::string& s, size_t pos, size_t n) {
  if (pos > s.size() || n > s.size() - pos) return -1;
  long v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    int d = HexDigit(s[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
    if (v > kMaxAddress) return -1;
  }
  return v;
}

// A line number: 1 to 9 decimal digits and nothing else; 0 otherwise.
int LineNumber(const std::string& s) {
  if (s.empty() || s.size() > 9) return 0;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsSymbolChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '$';
}

// "name:" or "name::", maybe followed by a comment: a line that only defines a label.
bool IsLabelOnly(const std::string& text) {
  std::string t = TrimLeft(text);
  size_t i = 0;
  while (i < t.size() && IsSymbolChar(t[i])) ++i;
  if (i == 0 || i >= t.size() || t[i] != ':') return false;
  ++i;
  if (i < t.size() && t[i] == ':') ++i;
  std::string rest = TrimLeft(t.substr(i));
  return rest.empty() || rest[0] == ';';
}

// Columns of an sdas listing line (hexadecimal): the address at 6..11, up to seven code
// bytes from 13 on, each two digits and a flag character, the cycle count in brackets,
// the source line number right-aligned ending at 38, the source text from 40 on. An
// equate shows its value at 27..32 instead of an address. Long data continues on lines
// that hold only bytes.
constexpr size_t kAddrCol = 6, kBytesCol = 13, kBytesEnd = 34, kNumberCol = 34, kTextCol = 40;

// The characters "-ff" puts before a byte the linker will relocate (also right after the
// address, before the first byte), and the '`' of "-f".
bool IsRelocationFlag(char c) {
  for (char f : {'*', 'u', 'v', 'p', 'q', 'r', 's', 'U', 'V', '`'})
    if (c == f) return true;
  return false;
}

struct ListingLine {
  long addr = -1;   // -1: no address column
  std::vector<unsigned char> bytes;
  int number = 0;   // 0: no line number
  std::string text;
};

ListingLine ParseListingLine(const std::string& raw) {
  ListingLine l;
  const std::string s = TrimRight(raw);
  bool blank_head = s.size() >= kAddrCol;
  for (size_t i = 0; i < kAddrCol && i < s.size(); ++i)
    if (s[i] != ' ') blank_head = false;
  if (!blank_head) return l;
  l.addr = HexField(s, kAddrCol, 6);
  if (l.addr >= 0 && s.size() > kAddrCol + 6 && s[kAddrCol + 6] != ' ' &&
      !IsRelocationFlag(s[kAddrCol + 6]))
    l.addr = -1;
  for (size_t p = kBytesCol; p + 1 < std::min(s.size(), kBytesEnd); p += 3) {
    const long byte = HexField(s, p, 2);
    if (byte < 0) break;
    l.bytes.push_back(static_cast<unsigned char>(byte));
  }
  if (s.size() > kNumberCol) {
    std::string num = TrimLeft(s.substr(kNumberCol, 5));
    int n = 0;
    size_t i = 0;
    for (; i < num.size() && num[i] >= '0' && num[i] <= '9'; ++i) n = n * 10 + (num[i] - '0');
    if (i > 0 && (i == num.size() || num[i] == ' ')) l.number = n;
  }
  if (s.size() > kTextCol) l.text = s.substr(kTextCol);
  return l;
}

// ".area NAME (ATTR,...)": the area's name and whether the attributes say ABS.
bool ParseArea(const std::string& text, std::string* name, bool* has_attrs, bool* abs) {
  std::string t = TrimLeft(text);
  if (Lower(t.substr(0, 5)) != ".area") return false;
  if (t.size() > 5 && t[5] != ' ' && t[5] != '\t') return false;
  t = TrimLeft(t.substr(5));
  size_t i = 0;
  while (i < t.size() && t[i] != ' ' && t[i] != '\t' && t[i] != '(' && t[i] != ';') ++i;
  *name = t.substr(0, i);
  std::string rest = TrimLeft(t.substr(i));
  *has_attrs = !rest.empty() && rest[0] == '(';
  if (*has_attrs) {
    std::string attrs = Lower(rest.substr(1, rest.find(')') - 1));
    *abs = attrs.find("abs") != std::string::npos;
  }
  return !name->empty();
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string l = text.substr(pos, eol - pos);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    pos = eol + 1;
  }
  return lines;
}

int SourceMap::LineAt(unsigned addr) const {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), addr,
                             [](unsigned a, const Range& r) { return a < r.begin; });
  if (it == ranges_.begin()) return 0;
  --it;
  return addr < it->end ? it->line : 0;
}

std::vector<unsigned> SourceMap::AddressesOf(int line) const {
  auto it = line_addrs_.find(line);
  return it == line_addrs_.end() ? std::vector<unsigned>{} : it->second;
}

int SourceMap::LineWithCodeFrom(int line) const {
  for (auto it = line_addrs_.lower_bound(line); it != line_addrs_.end(); ++it)
    if (!it->second.empty()) return it->first;
  return 0;
}

bool SourceMap::IsLineStart(unsigned addr) const {
  return std::binary_search(starts_.begin(), starts_.end(), addr);
}

void SourceMap::Finish() {
  std::stable_sort(ranges_.begin(), ranges_.end(),
                   [](const Range& a, const Range& b) { return a.begin < b.begin; });
  starts_.clear();
  for (auto& la : line_addrs_) {
    std::sort(la.second.begin(), la.second.end());
    la.second.erase(std::unique(la.second.begin(), la.second.end()), la.second.end());
    starts_.insert(starts_.end(), la.second.begin(), la.second.end());
  }
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
}

std::vector<ListedCode> ReadListing(const std::string& listing,
                                    const std::vector<std::string>& source, bool relocated) {
  std::vector<ListedCode> code;
  std::map<std::string, bool> area_abs;  // attributes are given once, at an area's first use
  bool in_abs = false;                   // sdas starts in the relocatable area _CODE
  int current = 0;                       // the file's line that the code so far belongs to
  int last_own = 0;
  bool last_was_code = false;            // continuation bytes extend the code before

  for (const std::string& raw : SplitLines(listing)) {
    ListingLine l = ParseListingLine(raw);
    bool own = false;
    if (l.number > 0) {
      // The file's own lines come in rising order and read as in the source; an include
      // or a macro expansion numbers its lines afresh.
      own = l.number > last_own &&
            (source.empty() || (static_cast<size_t>(l.number) <= source.size() &&
                                TrimRight(source[l.number - 1]) == l.text));
      if (own) current = last_own = l.number;
      std::string name;
      bool has_attrs = false, abs = false;
      if (ParseArea(l.text, &name, &has_attrs, &abs)) {
        if (has_attrs) area_abs[name] = abs;
        in_abs = area_abs.count(name) ? area_abs[name] : false;
      }
    }
    const bool usable = relocated || in_abs;
    if (l.number == 0 && l.addr < 0 && !l.bytes.empty()) {
      // Data that did not fit on the line before.
      if (last_was_code && usable)
        code.back().bytes.insert(code.back().bytes.end(), l.bytes.begin(), l.bytes.end());
      continue;
    }
    last_was_code = false;
    if (l.addr < 0 || current == 0 || !usable) continue;
    const unsigned addr = static_cast<unsigned>(l.addr);
    if (!l.bytes.empty()) {
      code.push_back({current, addr, std::move(l.bytes), std::move(l.text)});
      last_was_code = true;
    } else if (own && IsLabelOnly(l.text)) {
      code.push_back({l.number, addr, {}, std::move(l.text)});
    }
  }
  return code;
}

SourceMap MapFromListing(const std::string& listing, const std::vector<std::string>& source,
                         bool relocated) {
  SourceMap m;
  std::vector<std::pair<int, unsigned>> labels;
  std::map<int, unsigned> first_code;    // first code address of each line
  for (const ListedCode& c : ReadListing(listing, source, relocated)) {
    if (c.bytes.empty()) {
      labels.emplace_back(c.line, c.addr);
      continue;
    }
    m.ranges_.push_back({c.addr, c.addr + static_cast<unsigned>(c.bytes.size()), c.line});
    first_code.emplace(c.line, c.addr);
  }
  for (const auto& fc : first_code) m.line_addrs_[fc.first].push_back(fc.second);
  m.Finish();
  // A label line stands for the instruction that follows it; the linker does not always
  // relocate lines without code, so the label's address must be where code begins.
  for (const auto& la : labels) {
    bool code_there = std::binary_search(
        m.ranges_.begin(), m.ranges_.end(), SourceMap::Range{la.second, la.second, 0},
        [](const SourceMap::Range& a, const SourceMap::Range& b) { return a.begin < b.begin; });
    if (code_there && !m.line_addrs_.count(la.first)) m.line_addrs_[la.first].push_back(la.second);
  }
  m.Finish();
  return m;
}

SourceMap MapFromCdb(const std::string& cdb, const std::string& source_name) {
  struct Record {
    unsigned addr;
    int line;
  };
  std::vector<Record> records;                 // in the file's order
  std::map<std::string, unsigned> starts, ends;  // function symbol -> first / last instruction

  for (const std::string& l : SplitLines(cdb)) {
    if (l.compare(0, 2, "L:") != 0) continue;
    size_t colon = l.rfind(':');
    if (colon <= 2) continue;
    long addr = HexField(l, colon + 1, l.size() - colon - 1);
    if (addr < 0) continue;
    const std::string sym = l.substr(2, colon - 2);
    if (sym.compare(0, 2, "C$") == 0) {
      // C$file$line$level$block: the file name may itself hold a '$'.
      size_t b = sym.rfind('$');
      size_t v = b == std::string::npos ? b : sym.rfind('$', b - 1);
      size_t n = v == std::string::npos || v == 0 ? std::string::npos : sym.rfind('$', v - 1);
      if (n == std::string::npos || n < 2) continue;
      if (sym.substr(2, n - 2) != source_name) continue;
      int line = LineNumber(sym.substr(n + 1, v - n - 1));
      if (line > 0) records.push_back({static_cast<unsigned>(addr), line});
    } else if (sym.compare(0, 2, "XG") == 0 || sym.compare(0, 2, "XF") == 0) {
      ends[sym.substr(1)] = static_cast<unsigned>(addr);
    } else if (sym[0] == 'G' || sym[0] == 'F') {
      starts[sym] = static_cast<unsigned>(addr);
    }
  }

  struct Function {
    unsigned first, last;
  };
  std::vector<Function> functions;
  for (const auto& e : ends) {
    auto s = starts.find(e.first);
    if (s != starts.end() && s->second <= e.second) functions.push_back({s->second, e.second});
  }

  SourceMap m;
  m.by_statement_ = true;
  // Per address the record that comes last in the file wins: a function's head line and
  // its first statement share an address, and the statement is where the code is.
  std::map<unsigned, int> at;
  for (const Record& r : records) {
    at[r.addr] = r.line;
    m.line_addrs_[r.line].push_back(r.addr);
  }
  for (auto it = at.begin(); it != at.end(); ++it) {
    const unsigned a = it->first;
    unsigned end = a + 1;  // a statement outside every function: just its first byte
    for (const Function& f : functions)
      if (f.first <= a && a <= f.last) {
        end = f.last + 1;
        break;
      }
    auto next = std::next(it);
    if (next != at.end() && next->first < end) end = next->first;
    m.ranges_.push_back({a, end, it->second});
  }
  m.Finish();
  return m;
}

ListingRow ReadListingRow(const std::string& line) {
  ListingLine l = ParseListingLine(line);
  return {l.addr, static_cast<int>(l.bytes.size()), l.number, l.text};
}

bool ReadAreaLine(const std::string& text, std::string* name, std::string* attrs) {
  bool has_attrs = false, abs = false;
  if (!ParseArea(text, name, &has_attrs, &abs)) return false;
  attrs->clear();
  if (has_attrs) {
    std::string rest = TrimLeft(TrimLeft(text).substr(5));
    const size_t open = rest.find('('), close = rest.find(')');
    if (open != std::string::npos)
      *attrs = Lower(rest.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                       : close - open - 1));
  }
  return true;
}
