/*
 * Turns a resolved watch into display rows from the memory gathered at a stop, and collects the
 * bytes those rows want. AddWatchRows gets the byte places from TargetBytes, looks them up in
 * StopMemory, formats them and calls itself for pointees, elements and members. Several passes can
 * be needed: a pointer's target is known only once the pointer's own bytes have been added, so the
 * next pass may ask for more. RangesOf can pack such a list into ranges to read. ParameterNames
 * stands apart and works on text alone.
 */
#include "core/watcheval.h"

#include <algorithm>
#include <cstdio>

#include "core/watchvalue.h"

namespace {

// The space a byte of `space` is read from.
MemSpace Home(MemSpace space) {
  switch (space) {
    case MemSpace::Data:
    case MemSpace::Idata: return MemSpace::Idata;
    case MemSpace::Pdata:
    case MemSpace::Xdata: return MemSpace::Xdata;
    default: return space;
  }
}

bool IsPointer(const CdbType& t) { return !t.empty() && t[0].kind == CdbTypeNode::Pointer; }

bool IsChar(const CdbTypeNode& n) { return n.kind == CdbTypeNode::Char && n.size == 1; }

// Needs n <= b.size(). Starts at the highest byte, so {0x34, 0x12} with n = 2 gives 0x1234.
unsigned long long LittleEndian(const std::vector<unsigned char>& b, size_t n) {
  unsigned long long v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | b[i];
  return v;
}

// The space a generic pointer's tag byte names (None for an unknown tag).
MemSpace TagSpace(unsigned tag) {
  switch (tag) {
    case 0x00: return MemSpace::Xdata;
    case 0x40: return MemSpace::Idata;
    case 0x60: return MemSpace::Pdata;
    case 0x80: return MemSpace::Code;
    default: return MemSpace::None;
  }
}

// The bytes of `t`; false (with the reason or the missing bytes) when not all were read.
bool ReadBytes(const WatchTarget& t, const WatchFrame& frame, const StopMemory& mem,
               std::vector<unsigned char>* bytes, std::string* note, std::vector<ByteRef>* needed) {
  std::vector<ByteRef> refs;
  // Without places nothing is added to `needed`: reading more memory would not help this row.
  if (!TargetBytes(t, frame, &refs, note)) return false;
  bool all = true;
  bytes->clear();
  for (const ByteRef& r : refs) {
    if (needed) needed->push_back(r);
    const int v = mem.Byte(r);
    if (v < 0) {
      // The loop goes on after a missing byte so that `needed` gets the whole target in one pass.
      // `bytes` then has its gaps closed up and must not be used, which the false result tells the
      // caller.
      all = false;
      continue;
    }
    bytes->push_back(static_cast<unsigned char>(v));
  }
  if (!all) *note = "(nicht gelesen)";
  return all;
}

// A char array as C would write its text, up to its first NUL: "\"ab\\x05\"".
std::string CharArrayText(const std::vector<unsigned char>& b) {
  std::string s = "\"";
  for (unsigned char c : b) {
    if (c == 0) break;
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      char e[8];
      snprintf(e, sizeof e, "\\x%02X", c);
      s += e;
    }
  }
  return s + "\"";
}

bool Toggled(const WatchLayout& l, const std::string& path) { return l.toggled && l.toggled->count(path); }

}  // namespace

void StopMemory::Add(MemSnapshot piece) {
  // Stored under its Home space, because Piece compares against that; a piece left as Data or
  // Pdata would never be found.
  piece.space = Home(piece.space);
  if (!piece.bytes.empty()) pieces_.push_back(std::move(piece));
}

const MemSnapshot* StopMemory::Piece(MemSpace space, unsigned addr) const {
  space = Home(space);
  // The newest piece first: one read again after a write holds the new bytes.
  for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
    if (it->space == space && it->Has(addr)) return &*it;
  // A pointer returned from here points into pieces_, so it does not outlive the next Add or
  // Clear.
  return nullptr;
}

int StopMemory::Byte(MemSpace space, unsigned addr) const {
  if (const MemSnapshot* p = Piece(space, addr)) return p->At(addr);
  // The image is asked only when no piece holds the address, so code read from the simulator wins
  // over it.
  if (Home(space) == MemSpace::Code && code_) return code_->At(addr);
  return -1;
}

void AddWatchRows(const WatchTarget& t, const std::string& name, const std::string& path,
                  const WatchFrame& frame, const StopMemory& mem, const WatchLayout& layout,
                  int depth, std::vector<WatchRow>* out, std::vector<ByteRef>* needed) {
  WatchRow row;
  row.depth = depth;
  row.path = path;
  row.name = name;
  row.type = TypeName(t.type);
  const bool aggregate = IsAggregate(t.type);
  std::vector<WatchChild> children;
  WatchTarget pointee;
  bool has_pointee = false;

  if (aggregate) {
    children = Children(t.type, layout.cdb, t.module);
    // A row at max_depth cannot open, which bounds the recursion: with 8, the deepest row has
    // depth 8.
    row.expandable = !children.empty() && depth < layout.max_depth;
    row.expanded = row.expandable && Toggled(layout, path);
    // An array of char also reads as the text it holds.
    if (t.type[0].kind == CdbTypeNode::Array && t.type.size() == 2 && IsChar(t.type[1]) &&
        t.size > 0 && t.size <= 256) {
      std::vector<unsigned char> bytes;
      // This note is dropped: an array whose text is not read yet just has an empty `dec`, while
      // its element rows report their own state. The bytes are requested even while the array is
      // closed, since the text shows on its own row.
      std::string note;
      if (ReadBytes(t, frame, mem, &bytes, &note, needed)) row.dec = CharArrayText(bytes);
    }
  } else {
    std::vector<unsigned char> bytes;
    if (ReadBytes(t, frame, mem, &bytes, &row.note, needed)) {
      const WatchText v = FormatValue(t.type, bytes);
      row.hex = v.hex;
      row.dec = v.dec;
      if (IsPointer(t.type)) {
        const CdbTypeNode& n = t.type[0];
        const CdbType inner = InnerType(t.type);
        // A void or function pointer shows its value but gets no row for a target.
        const bool readable = !inner.empty() && inner[0].kind != CdbTypeNode::Void &&
                              inner[0].kind != CdbTypeNode::Function;
        const unsigned width = n.generic ? 2 : n.size;
        // A generic pointer holds a two-byte address and then the tag: bytes 34 12 80 (hex) mean
        // address 0x1234 in Code. An unknown tag gives None, and the pointer stays without a
        // target row.
        MemSpace space = n.generic && bytes.size() >= 3 ? TagSpace(bytes[2]) : n.target;
        if (readable && space != MemSpace::None && width >= 1 && width <= 2 && bytes.size() >= width) {
          pointee.text = "*" + t.text;
          pointee.space = space == MemSpace::Pdata ? MemSpace::Xdata : space;
          pointee.address = static_cast<unsigned>(LittleEndian(bytes, width));
          pointee.type = inner;
          pointee.size = TypeSize(inner);
          // Where TypeSize gives 0 for a structure, its size is looked up in the debug model,
          // preferring the definition of the watch's module.
          if (pointee.size == 0 && inner[0].kind == CdbTypeNode::Struct && layout.cdb)
            if (const CdbStruct* s = layout.cdb->FindStruct(inner[0].tag, t.module)) pointee.size = s->size;
          pointee.module = t.module;
          // On the 8051 a pointer reaches internal RAM by indirect addressing, where 0x80 and up
          // is the upper RAM; a direct access there would hit the SFRs instead.
          if (pointee.space == MemSpace::Data && pointee.address >= 0x80) pointee.space = MemSpace::Idata;
          has_pointee = true;
          row.expandable = depth < layout.max_depth;
          // A pointer shows its target unless the user closed it.
          row.expanded = row.expandable && !Toggled(layout, path);
        }
      }
    }
  }
  // Pushed before any row below it, so `out` lists the tree from the top down and `depth` alone
  // tells the nesting.
  out->push_back(row);
  if (!row.expanded) return;
  if (has_pointee) {
    AddWatchRows(pointee, "*" + name, path + "*", frame, mem, layout, depth + 1, out, needed);
    return;
  }
  size_t shown = 0;
  for (const WatchChild& c : children) {
    // With 300 children and a limit of 256, the first 256 get rows and the 257th is replaced by
    // one row that counts the remaining 44.
    if (shown++ == layout.max_children) {
      WatchRow more;
      more.depth = depth + 1;
      more.path = path + "[...]";
      more.name = "\xE2\x80\xA6";
      more.note = std::to_string(children.size() - layout.max_children) + " weitere Elemente";
      out->push_back(more);
      break;
    }
    // The path grows by the child's name, as it grows by "*" for a pointee, so "p" leads to "p*"
    // and then "p*.x". The `toggled` set is keyed by these paths; changing how they are built
    // loses which rows are open.
    AddWatchRows(ChildTarget(t, c), c.name, path + c.name, frame, mem, layout, depth + 1, out, needed);
  }
}

std::vector<std::string> ParameterNames(const std::string& head) {
  std::vector<std::string> names;
  const size_t open = head.find('(');
  if (open == std::string::npos) return names;
  // The list up to the ')' that closes it; brackets inside ("int (*f)(int)") nest.
  int level = 0;
  size_t close = std::string::npos;
  for (size_t i = open; i < head.size() && close == std::string::npos; ++i) {
    if (head[i] == '(') ++level;
    else if (head[i] == ')' && --level == 0) close = i;
  }
  // A head whose list is not closed yields no names.
  if (close == std::string::npos) return names;
  const std::string list = head.substr(open + 1, close - open - 1);
  auto ident = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  // In an unnamed parameter such as "unsigned char" the last word is a type word; this list keeps
  // it, and the lone "void", from passing as a name.
  static const char* const kNotNames[] = {"void", "char", "int", "long", "short", "float",
                                          "double", "signed", "unsigned", "const", "volatile",
                                          "struct", "union", "enum", "__bit", "__data",
                                          "__idata", "__xdata", "__pdata", "__code", "_Bool"};
  // The last name of one parameter outside brackets, or the one after "(*" of a function
  // pointer.
  auto name_of = [&](const std::string& p) {
    // For "int (*cb)(int x)" only the text between "(*" and the next ')' is searched, giving "cb"
    // and not "x".
    const size_t fp = p.find("(*");
    size_t from = 0, to = p.size();
    if (fp != std::string::npos) {
      from = fp + 2;
      to = p.find(')', from);
      if (to == std::string::npos) to = p.size();
    }
    std::string last;
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
      // Text inside brackets is skipped, so "int *b[N]" gives "b" and not "N".
      if (p[i] == '[' || p[i] == '(') ++depth;
      else if ((p[i] == ']' || p[i] == ')') && depth > 0) --depth;
      else if (depth == 0 && ident(p[i])) {
        size_t j = i;
        while (j < to && ident(p[j])) ++j;
        last = p.substr(i, j - i);
        // Steps back to the word's last character, because the loop's ++i moves past it.
        i = j - 1;
      }
    }
    for (const char* k : kNotNames)
      if (last == k) return std::string();
    return last.empty() || (last[0] >= '0' && last[0] <= '9') ? std::string() : last;
  };
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    // One step past the end a comma is made up, so the last parameter is taken by the same branch
    // as the others.
    const char c = i < list.size() ? list[i] : ',';
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    else if (c == ',' && depth == 0) {
      const std::string n = name_of(list.substr(from, i - from));
      if (!n.empty()) names.push_back(n);
      from = i + 1;
    }
  }
  return names;
}

// `refs` is a copy, so sorting it leaves the caller's list in its order.
std::vector<MemRange> RangesOf(std::vector<ByteRef> refs, unsigned gap) {
  std::sort(refs.begin(), refs.end(), [](const ByteRef& a, const ByteRef& b) {
    return a.space != b.space ? a.space < b.space : a.address < b.address;
  });
  std::vector<MemRange> out;
  for (const ByteRef& r : refs) {
    const MemSpace s = Home(r.space);
    // Joins when at most `gap` bytes lie between: with gap 2 and a range ending at 0x10, address
    // 0x13 extends it and 0x14 starts a new one. Duplicates fall into the range already there.
    if (!out.empty() && out.back().space == s && r.address <= out.back().last + gap + 1) {
      out.back().last = std::max(out.back().last, r.address);
      continue;
    }
    out.push_back({s, r.address, r.address});
  }
  return out;
}
