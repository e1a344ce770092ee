/*
 * Parses the text records of a debug file into a CdbModel and answers lookups on it.
 * CdbModel::Parse feeds each line to a CdbReader, which sorts it by its prefix and stores symbols,
 * functions, structs and line records, while link addresses wait in maps. CdbReader::Finish must
 * run after the last line: it joins addresses to symbols, fills in struct sizes and splits each
 * function's variables into parameters and locals. The lookups then search the finished vectors
 * and return pointers into the model, or null.
 */
#include "core/cdb.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/numparse.h"
#include "core/srcmap.h"

namespace {

constexpr unsigned kMaxSize = 0x10000;     // nothing of an 8051 is larger than 64 KB
constexpr size_t kMaxChain = 64;           // levels of one type
constexpr unsigned long long kMaxAddr = 0xFFFFFF;

bool StartsWith(const std::string& s, const char* p) {
  return s.compare(0, std::char_traits<char>::length(p), p) == 0;
}

// Puts the parts in [from, to) back together with the '$' between them, for names that hold a '$'
// themselves. An empty range gives an empty string.
std::string Join(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && i < parts.size(); ++i) s += (i > from ? "$" : "") + parts[i];
  return s;
}

// Leaves `*v` untouched on failure, so callers keep their default.
bool Unsigned(const std::string& s, unsigned max, unsigned* v) {
  unsigned long long x = 0;
  if (!ParseDecDigits(s, max, &x)) return false;
  *v = static_cast<unsigned>(x);
  return true;
}

bool Int(const std::string& s, int min, int max, int* v) {
  long long x = 0;
  if (!ParseSignedDec(s, min, max, &x)) return false;
  *v = static_cast<int>(x);
  return true;
}

// "1_0" (level and sub-level) or "0": the level.
bool Level(const std::string& s, int* level) {
  const std::vector<std::string> p = SplitAt(s, '_');
  unsigned v = 0, sub = 0;
  if (p.size() > 2 || !Unsigned(p[0], 0xFFFF, &v)) return false;
  // The sub-level must be a valid number but is then dropped: "1_0" gives level 1.
  if (p.size() == 2 && !Unsigned(p[1], 0xFFFF, &sub)) return false;
  *level = static_cast<int>(v);
  return true;
}

// The index of the ')' that closes the '(' at `open`; npos when none does.
size_t Closing(const std::string& s, size_t open) {
  // The count starts at `open` itself, so nested brackets raise it to 2 and more, and it returns
  // to 0 only at the partner.
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    else if (s[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// None is a valid answer for 'Z', so `*ok` is what tells it from an unknown letter.
MemSpace SpaceOfLetter(const std::string& l, bool* ok) {
  *ok = l.size() == 1;
  if (!*ok) return MemSpace::None;
  switch (l[0]) {
    case 'A': return MemSpace::XStack;
    case 'B': return MemSpace::Stack;
    case 'C':
    case 'D': return MemSpace::Code;
    case 'E': return MemSpace::Data;
    case 'F': return MemSpace::Xdata;
    case 'G': return MemSpace::Idata;
    case 'H':
    case 'J': return MemSpace::Bit;
    case 'I': return MemSpace::Sfr;
    case 'P': return MemSpace::Pdata;
    case 'R': return MemSpace::Register;
    case 'Z': return MemSpace::None;
    default: *ok = false; return MemSpace::None;
  }
}

// The size of a level whose record gives none, as behind a pointer. Structs get 0 here, and
// CdbReader::Finish fills them in once all struct records are known.
unsigned DefaultSize(const CdbTypeNode& n) {
  switch (n.kind) {
    case CdbTypeNode::Char:
    case CdbTypeNode::Bool:
    case CdbTypeNode::Bit:
    case CdbTypeNode::Sbit: return 1;
    case CdbTypeNode::Int: return 2;
    case CdbTypeNode::Long:
    case CdbTypeNode::Float: return 4;
    case CdbTypeNode::Pointer:
      // A generic pointer takes 3 bytes; one into code or xdata needs a 16-bit address, the other
      // spaces a single byte.
      if (n.generic) return 3;
      return n.target == MemSpace::Code || n.target == MemSpace::Xdata ? 2 : 1;
    default: return 0;
  }
}

// One declarator of a chain: "DA5d", "DG", "DF", ...
bool ReadDeclarator(const std::string& t, CdbTypeNode* n) {
  if (t.size() < 2 || t[0] != 'D') return false;
  if (t[1] == 'A') {
    std::string digits = t.substr(2);
    // "DA5d" and "DA5" both give a count of 5.
    if (!digits.empty() && digits.back() == 'd') digits.pop_back();
    n->kind = CdbTypeNode::Array;
    return Unsigned(digits, kMaxSize, &n->count);
  }
  if (t.size() != 2) return false;
  // Set ahead of the switch for all the pointer letters; 'F' replaces it.
  n->kind = CdbTypeNode::Pointer;
  switch (t[1]) {
    case 'F': n->kind = CdbTypeNode::Function; return true;
    case 'G': n->generic = true; return true;
    case 'C': n->target = MemSpace::Code; return true;
    case 'X': n->target = MemSpace::Xdata; return true;
    case 'D': n->target = MemSpace::Data; return true;
    case 'I': n->target = MemSpace::Idata; return true;
    case 'P': n->target = MemSpace::Pdata; return true;
    default: return false;
  }
}

// The specifier at the chain's end: "SC:U", "SI:S", "SB3$5:U", "STpoint:S", ":S" (_Bool).
bool ReadSpecifier(const std::string& t, CdbTypeNode* n) {
  const size_t colon = t.rfind(':');
  // Exactly one character may follow the last colon, the sign: in "SC:U" the colon is at 2 and the
  // length is 4.
  if (colon == std::string::npos || colon + 2 != t.size()) return false;
  if (t[colon + 1] != 'S' && t[colon + 1] != 'U') return false;
  n->is_signed = t[colon + 1] == 'S';
  const std::string s = t.substr(0, colon);
  if (s.empty()) {
    n->kind = CdbTypeNode::Bool;
    return true;
  }
  if (s.size() < 2 || s[0] != 'S') return false;
  const std::string rest = s.substr(2);
  switch (s[1]) {
    case 'C': n->kind = CdbTypeNode::Char; return rest.empty();
    case 'S':
    case 'I': n->kind = CdbTypeNode::Int; return rest.empty();
    case 'L': n->kind = CdbTypeNode::Long; return rest.empty();
    case 'F': n->kind = CdbTypeNode::Float; return rest.empty();
    case 'V': n->kind = CdbTypeNode::Void; return rest.empty();
    case 'X': n->kind = CdbTypeNode::Sbit; return rest.empty();
    case 'T': n->kind = CdbTypeNode::Struct; n->tag = rest; return !rest.empty();
    case 'B': {
      // "SB3$5:U" arrives here as "3$5": 5 bits wide from bit 3 on. A width of 0 is refused.
      const std::vector<std::string> p = SplitAt(rest, '$');
      unsigned off = 0, width = 0;
      if (p.size() != 2 || !Unsigned(p[0], 63, &off) || !Unsigned(p[1], 64, &width) ||
          width == 0)
        return false;
      n->kind = CdbTypeNode::Bit;
      n->bit_offset = static_cast<int>(off);
      n->bit_width = static_cast<int>(width);
      return true;
    }
    default: return false;
  }
}

// "{size}DECL,DECL,SPEC": the whole type with the size of each level.
bool ReadType(const std::string& text, CdbType* type) {
  if (text.empty() || text[0] != '{') return false;
  const size_t brace = text.find('}');
  unsigned size = 0;
  if (brace == std::string::npos || !Unsigned(text.substr(1, brace - 1), kMaxSize, &size))
    return false;
  const std::vector<std::string> tokens = SplitAt(text.substr(brace + 1), ',');
  if (tokens.size() > kMaxChain) return false;
  CdbType t;
  for (size_t i = 0; i < tokens.size(); ++i) {
    CdbTypeNode n;
    const bool last = i + 1 == tokens.size();
    // Only the last token names a base type; those before it must be arrays, pointers or
    // functions. "DA5d,SI:S" is an array of 5 ints.
    if (!(last ? ReadSpecifier(tokens[i], &n) : ReadDeclarator(tokens[i], &n))) return false;
    t.push_back(n);
  }
  // Sizes from the outside in: an array's element is its size over the count; a
  // pointer's or a function's target has the size of its kind.
  t[0].size = size;
  // Each level relies on the size just given to the one outside it, so the order matters:
  // "{12}DA2d,DA3d,SI:S" gives 12, then 12 / 2 = 6, then 6 / 3 = 2.
  for (size_t i = 1; i < t.size(); ++i) {
    const CdbTypeNode& outer = t[i - 1];
    if (outer.kind == CdbTypeNode::Array)
      t[i].size = outer.count > 0 ? outer.size / outer.count : 0;
    else
      t[i].size = DefaultSize(t[i]);
  }
  *type = std::move(t);
  return true;
}

// A symbol's text after "S:" (also of a function record after "F:" and of a member):
// SCOPE$name$level_sub$block({size}TYPE),SPACE,ONSTACK,STACK[,[regs]][,more].
struct SymText {
  std::string scope, key, name;  // key: everything before the type, as the links name it
  int level = 0, block = 0;
  CdbType type;
  MemSpace space = MemSpace::None;
  bool on_stack = false;
  int stack = 0;
  std::vector<std::string> regs;
  std::vector<std::string> more;  // fields after STACK (a function's interrupt data)
};

// Collects everything in a local SymText and moves it to `out` at the end, so a malformed record
// leaves `out` as it was.
bool ReadSymbolText(const std::string& s, SymText* out) {
  const size_t open = s.find('(');
  if (open == std::string::npos) return false;
  const size_t close = Closing(s, open);
  if (close == std::string::npos) return false;
  SymText r;
  r.key = s.substr(0, open);
  // The fields are counted from the right: block, level and name are the last three, and whatever
  // stands before them is the scope. "G$count$0_0$0" gives scope "G", name "count", level 0 and
  // block 0.
  const std::vector<std::string> head = SplitAt(r.key, '$');
  const size_t n = head.size();
  unsigned block = 0;
  // The count is tested first, since the indexes from `n - 3` on would otherwise wrap.
  if (n < 4 || head[n - 3].empty() || !Level(head[n - 2], &r.level) ||
      !Unsigned(head[n - 1], 0xFFFFFF, &block))
    return false;
  r.block = static_cast<int>(block);
  r.name = head[n - 3];
  r.scope = Join(head, 0, n - 3);
  if (r.scope.empty() || !ReadType(s.substr(open + 1, close - open - 1), &r.type)) return false;

  std::string rest = s.substr(close + 1);
  // The register list has commas of its own, so it is cut out before the rest is split:
  // ",R,0,0,[r6,r7]" leaves ",R,0,0," and the registers go to `regs`.
  const size_t lb = rest.find('[');
  if (lb != std::string::npos) {
    const size_t rb = rest.find(']', lb);
    if (rb == std::string::npos) return false;
    const std::string regs = rest.substr(lb + 1, rb - lb - 1);
    if (!regs.empty()) r.regs = SplitAt(regs, ',');
    rest = rest.substr(0, lb) + rest.substr(rb + 1);
  }
  if (rest.empty() || rest[0] != ',') return false;
  std::vector<std::string> f = SplitAt(rest.substr(1), ',');
  while (!f.empty() && f.back().empty()) f.pop_back();  // the comma before the registers
  bool ok = false;
  unsigned on_stack = 0;
  // Space, stack flag and stack offset are required; the fields after them are optional.
  if (f.size() < 3) return false;
  r.space = SpaceOfLetter(f[0], &ok);
  if (!ok || !Unsigned(f[1], 1, &on_stack) || !Int(f[2], -0x10000, 0x10000, &r.stack))
    return false;
  r.on_stack = on_stack != 0;
  r.more.assign(f.begin() + 3, f.end());
  *out = std::move(r);
  return true;
}

}  // namespace

// Reads the records into the model in two passes: the records first, then the linker's
// addresses, which may come in any order.
class CdbReader {
 public:
  // Only the pointer is kept, so the model must outlive the reader.
  explicit CdbReader(CdbModel* m) : m_(m) {}

  // A line that fails to parse or has an unknown prefix is counted in `skipped_` and reading goes
  // on; an empty line is not counted.
  void Line(const std::string& l) {
    bool ok = false;
    if (StartsWith(l, "M:")) ok = Module(l.substr(2));
    else if (StartsWith(l, "S:")) ok = Symbol(l.substr(2));
    else if (StartsWith(l, "F:")) ok = Function(l.substr(2));
    else if (StartsWith(l, "T:")) ok = Struct(l.substr(2));
    else if (StartsWith(l, "L:")) ok = Link(l.substr(2));
    else if (l.empty()) ok = true;
    if (!ok) ++m_->skipped_;
  }

  void Finish();

 private:
  bool Module(const std::string& name) {
    if (name.empty()) return false;
    // Stays in force for the records that follow, until the next M: record; Scope takes it as the
    // default module.
    module_ = name;
    if (std::find(m_->modules_.begin(), m_->modules_.end(), name) == m_->modules_.end())
      m_->modules_.push_back(name);
    return true;
  }

  // Fills scope, module and function of a symbol from the scope text of its record.
  bool Scope(const std::string& scope, CdbSymbol* s) {
    // The current module holds unless the scope text names another one below.
    s->module = module_;
    if (scope == "G") {
      s->scope = CdbSymbol::Scope::Global;
    } else if (scope[0] == 'F' && scope.size() > 1) {
      s->scope = CdbSymbol::Scope::File;
      s->module = scope.substr(1);
    } else if (scope[0] == 'L' && scope.size() > 1) {
      // "Lmodule.function" (or "Lfunction" from older compilers).
      s->scope = CdbSymbol::Scope::Local;
      // "Lmain.update" gives module "main" and function "update"; "Lupdate" keeps the current
      // module. The last dot separates them, so a module name may contain dots.
      const std::string f = scope.substr(1);
      const size_t dot = f.rfind('.');
      s->function = dot == std::string::npos ? f : f.substr(dot + 1);
      if (dot != std::string::npos && dot > 0) s->module = f.substr(0, dot);
      if (s->function.empty()) return false;
    } else {
      return false;
    }
    return true;
  }

  // Returns true for records it leaves out on purpose, functions and repeated symbols, so that
  // they do not count as skipped.
  bool Symbol(const std::string& text) {
    SymText t;
    if (!ReadSymbolText(text, &t)) return false;
    if (t.type[0].kind == CdbTypeNode::Function) return true;  // functions come as F:
    CdbSymbol s;
    if (!Scope(t.scope, &s)) return false;
    s.name = t.name;
    s.level = t.level;
    s.block = t.block;
    s.type = std::move(t.type);
    s.space = t.space;
    s.stack_offset = t.stack;
    s.regs = std::move(t.regs);
    // An explicit space letter wins; the stack flag decides only where the letter gave no space.
    if (s.space == MemSpace::None && t.on_stack) s.space = MemSpace::Stack;
    // Every module that uses a global declares it again (the SFRs in each one): the
    // first record stands for all.
    std::string id = t.key;
    // A global is known by its name alone, while other symbols keep the whole key with level and
    // block. Locals of one name in different blocks therefore stay apart.
    if (s.scope == CdbSymbol::Scope::Global) id = "G$" + s.name;
    if (!seen_.insert(id).second) return true;
    // Grows in step with `symbols_`: Finish takes `keys_[i]` as the key of `symbols_[i]`, so
    // neither may be added to or reordered alone.
    keys_.push_back(t.key);
    m_->symbols_.push_back(std::move(s));
    return true;
  }

  bool Function(const std::string& text) {
    SymText t;
    if (!ReadSymbolText(text, &t) || t.type[0].kind != CdbTypeNode::Function) return false;
    CdbFunction f;
    CdbSymbol scope;
    // Scope is filled into a throwaway symbol just to get module and visibility; a function with
    // local scope is refused.
    if (!Scope(t.scope, &scope) || scope.scope == CdbSymbol::Scope::Local) return false;
    f.name = t.name;
    f.module = scope.module;
    f.file_static = scope.scope == CdbSymbol::Scope::File;
    f.type = std::move(t.type);
    // A first answer from the record alone; Finish also sets it when a variable of the function
    // lives on a stack.
    f.reentrant = t.on_stack || t.stack > 0;
    int isr = 0, number = 0, bank = 0;
    // The three fields count only together: "1,3,1" means interrupt 3 with register bank 1. If one
    // is absent or out of range, the function is still kept, with its defaults.
    if (t.more.size() >= 3 && Int(t.more[0], 0, 1, &isr) && Int(t.more[1], 0, 255, &number) &&
        Int(t.more[2], 0, 3, &bank)) {
      f.interrupt = isr != 0;
      f.interrupt_number = number;
      f.register_bank = bank;
    }
    // The first record of a name and module stays, and a repeated one is accepted without effect.
    for (const CdbFunction& g : m_->functions_)
      if (g.name == f.name && g.module == f.module) return true;
    m_->functions_.push_back(std::move(f));
    return true;
  }

  bool Struct(const std::string& text) {
    const size_t bracket = text.find('[');
    if (bracket == std::string::npos || text.back() != ']') return false;
    const std::string head = text.substr(0, bracket);
    // "Fmain$point" gives module "main" and tag "point".
    const size_t dollar = head.rfind('$');
    if (dollar == std::string::npos || dollar + 1 >= head.size() || head[0] != 'F') return false;
    CdbStruct st;
    st.module = head.substr(1, dollar - 1);
    st.tag = head.substr(dollar + 1);
    size_t pos = bracket + 1;
    // Members follow each other without separators up to the final ']', each in its own brackets,
    // so each pass must begin at a '('.
    while (pos < text.size() - 1) {
      if (text[pos] != '(') return false;
      const size_t close = Closing(text, pos);
      if (close == std::string::npos) return false;
      // ({offset}S:S$name$level_sub$block({size}TYPE),Z,0,0)
      const std::string inner = text.substr(pos + 1, close - pos - 1);
      const size_t brace = inner.find('}');
      CdbMember mem;
      SymText t;
      // The order of the tests matters: the text from `brace + 3` exists only once "S:" has been
      // found behind the brace.
      if (inner.empty() || inner[0] != '{' || brace == std::string::npos ||
          !Unsigned(inner.substr(1, brace - 1), kMaxSize, &mem.offset) ||
          inner.compare(brace + 1, 2, "S:") != 0 || !ReadSymbolText(inner.substr(brace + 3), &t))
        return false;
      mem.name = t.name;
      mem.type = std::move(t.type);
      // The size is the furthest end of a member, not the sum: 2 bytes at offset 0 and 2 at offset
      // 2 give 4, but two members at offset 0, as in a union, give the larger one.
      st.size = std::max(st.size, std::min(kMaxSize, mem.offset + TypeSize(mem.type)));
      st.members.push_back(std::move(mem));
      pos = close + 1;
    }
    // Reached only when every member was read; one bad member drops the whole struct.
    m_->structs_.push_back(std::move(st));
    return true;
  }

  bool Link(const std::string& text) {
    // The address stands after the last colon, in hex: "G$count$0_0$0:21" puts the key at 0x21.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned long long addr = 0;
    if (!ParseHexDigits(text.substr(colon + 1), kMaxAddr, &addr)) return false;
    const unsigned a = static_cast<unsigned>(addr);
    const std::string key = text.substr(0, colon);
    const std::vector<std::string> p = SplitAt(key, '$');
    const size_t n = p.size();
    if (p[0] == "C") {
      // C$file$line$level_sub$block: the file name may itself hold a '$'.
      CdbCLine c;
      unsigned line = 0, block = 0;
      // Line, level and block are read from the right. Source lines count from 1, so 0 is refused.
      if (n < 5 || !Unsigned(p[n - 3], 0xFFFFFF, &line) || line == 0 ||
          !Level(p[n - 2], &c.level) || !Unsigned(p[n - 1], 0xFFFFFF, &block))
        return false;
      c.file = Join(p, 1, n - 3);
      if (c.file.empty()) return false;
      c.line = static_cast<int>(line);
      c.block = static_cast<int>(block);
      c.addr = a;
      m_->c_lines_.push_back(std::move(c));
      return true;
    }
    if (p[0] == "A") {
      CdbAsmLine l;
      unsigned line = 0;
      if (n < 3 || !Unsigned(p[n - 1], 0xFFFFFF, &line) || line == 0) return false;
      l.module = Join(p, 1, n - 1);
      l.line = static_cast<int>(line);
      l.addr = a;
      m_->asm_lines_.push_back(std::move(l));
      return true;
    }
    if (n < 4 || p[n - 3].empty()) return false;
    const std::string scope = Join(p, 0, n - 3);
    if (scope.empty()) return false;
    // An 'X' before the scope marks an end address: "XG$main$0$0:01F0" is stored under "G" and
    // "main", the same pair under which the start is kept.
    if (scope[0] == 'X' && scope.size() > 1) {
      ends_[{scope.substr(1), p[n - 3]}] = a;
      return true;
    }
    addrs_[key] = a;
    // `emplace` keeps the first start for a scope and name, while `addrs_` and `ends_` take the
    // last value given.
    starts_.emplace(std::make_pair(scope, p[n - 3]), a);
    return true;
  }

  CdbModel* m_;
  std::string module_;
  std::set<std::string> seen_;
  std::vector<std::string> keys_;  // the link key of each symbol
  // By the whole link key, level and block included.
  std::map<std::string, unsigned> addrs_;
  // By scope text and name only, which is enough to pair a start with its end.
  std::map<std::pair<std::string, std::string>, unsigned> starts_, ends_;
};

void CdbReader::Finish() {
  CdbModel& m = *m_;
  // Struct nodes still at size 0, such as pointer targets, are filled in only now, because the
  // struct's own record may come after its use.
  for (CdbStruct& st : m.structs_)
    for (CdbMember& mem : st.members)
      for (CdbTypeNode& n : mem.type)
        if (n.kind == CdbTypeNode::Struct && n.size == 0) {
          const CdbStruct* s = m.FindStruct(n.tag, st.module);
          if (s) n.size = s->size;
        }
  for (size_t i = 0; i < m.symbols_.size(); ++i) {
    CdbSymbol& s = m.symbols_[i];
    for (CdbTypeNode& n : s.type)
      if (n.kind == CdbTypeNode::Struct && n.size == 0) {
        const CdbStruct* st = m.FindStruct(n.tag, s.module);
        if (st) n.size = st->size;
      }
    auto a = addrs_.find(keys_[i]);
    // Where the whole key has no link record, a global or file symbol may still be found by scope
    // and name. A local gets no such second try, since its name can occur in several blocks.
    if (a == addrs_.end() && s.scope != CdbSymbol::Scope::Local) {
      const std::string scope = s.scope == CdbSymbol::Scope::Global ? "G" : "F" + s.module;
      auto b = starts_.find({scope, s.name});
      if (b != starts_.end()) {
        s.has_address = true;
        s.address = b->second;
      }
    } else if (a != addrs_.end()) {
      s.has_address = true;
      s.address = a->second;
    }
  }
  for (CdbFunction& f : m.functions_) {
    const std::string scope = f.file_static ? "F" + f.module : "G";
    auto b = starts_.find({scope, f.name});
    auto e = ends_.find({scope, f.name});
    // Both ends are needed and must be in order; otherwise the function has no range and
    // FunctionIndex::FromCdb leaves it out.
    if (b != starts_.end() && e != ends_.end() && b->second <= e->second) {
      f.has_range = true;
      f.begin = b->second;
      f.end = e->second;
    }
  }
  // The C source of each function, and the block of its body: parameters are declared
  // in a block before it. The line record at the function's first address names that
  // block (its head line's record of level 0 where there is one); without such a record
  // the lowest of two or more blocks of level 1 is taken for the parameters.
  for (CdbFunction& f : m.functions_) {
    int body = -1, head = -1;
    for (const CdbCLine& c : m.c_lines_) {
      if (!f.Contains(c.addr)) continue;
      // The first line record inside the range, in file order, names the source.
      if (f.file.empty()) f.file = c.file;
      if (c.addr != f.begin) continue;
      if (c.level == 0) head = c.block;
      else if (body < 0) body = c.block;
    }
    if (head >= 0) body = head;
    std::vector<size_t> mine;
    for (size_t i = 0; i < m.symbols_.size(); ++i) {
      const CdbSymbol& s = m.symbols_[i];
      // The module is compared too, because static functions of different modules may share a
      // name.
      if (s.scope == CdbSymbol::Scope::Local && s.function == f.name && s.module == f.module)
        mine.push_back(i);
    }
    if (body < 0) {
      std::set<int> blocks;
      for (size_t i : mine)
        if (m.symbols_[i].level == 1) blocks.insert(m.symbols_[i].block);
      // With blocks 2 and 5 the body is 5, and the variables of block 2 become parameters. With a
      // single block `body` stays -1 and everything counts as local.
      if (blocks.size() >= 2) body = *std::next(blocks.begin());
    }
    for (size_t i : mine) {
      CdbSymbol& s = m.symbols_[i];
      // With body 3, a level 1 symbol in block 2 is a parameter and one in block 3 a local. Both
      // lists hold indexes into `symbols_`, so its order must not change afterwards.
      s.is_param = body >= 0 && s.level == 1 && s.block < body;
      (s.is_param ? f.params : f.locals).push_back(i);
      if (s.space == MemSpace::Stack || s.space == MemSpace::XStack) f.reentrant = true;
    }
  }
}

CdbModel CdbModel::Parse(const std::string& text) {
  CdbModel m;
  CdbReader r(&m);
  for (const std::string& l : SplitLines(text)) r.Line(l);
  // Needs all records read, since addresses and struct sizes may come after the symbols that use
  // them.
  r.Finish();
  return m;
}

// Takes off the outermost level: an array gives its element, a pointer its target, with the sizes
// ReadType and Finish worked out. A type of one level, or an empty one, gives an empty type.
CdbType InnerType(const CdbType& t) {
  return t.size() > 1 ? CdbType(t.begin() + 1, t.end()) : CdbType();
}

unsigned TypeSize(const CdbType& t) { return t.empty() ? 0 : t[0].size; }

const CdbFunction* CdbModel::FunctionAt(unsigned pc) const {
  for (const CdbFunction& f : functions_)
    if (f.Contains(pc)) return &f;
  return nullptr;
}

const CdbFunction* CdbModel::FindFunction(const std::string& name,
                                          const std::string& module) const {
  const CdbFunction* any = nullptr;
  for (const CdbFunction& f : functions_) {
    if (f.name != name) continue;
    // A match in the wanted module is returned at once, static or not. Otherwise the first
    // non-static function of that name is taken, so a static one is found only through its own
    // module.
    if (!module.empty() && f.module == module) return &f;
    if (!f.file_static && !any) any = &f;
  }
  return any;
}

const CdbStruct* CdbModel::FindStruct(const std::string& tag, const std::string& module) const {
  const CdbStruct* any = nullptr;
  for (const CdbStruct& s : structs_) {
    if (s.tag != tag) continue;
    if (s.module == module) return &s;
    // Where the module has no such tag, the first struct of that tag from another one stands in.
    if (!any) any = &s;
  }
  return any;
}

// Searches from the inside out: the function's parameters and locals, then the statics of its
// module, then the globals. Without `fn` only globals are looked at.
const CdbSymbol* CdbModel::Lookup(const std::string& name, const CdbFunction* fn,
                                  int block) const {
  if (fn) {
    const CdbSymbol* best = nullptr;
    for (const auto* list : {&fn->params, &fn->locals})
      for (size_t i : *list) {
        const CdbSymbol& s = symbols_[i];
        if (s.name != name) continue;
        // A symbol in the very block asked for ends the search. Otherwise the most deeply nested
        // one wins, and at equal levels the first, which puts parameters ahead of locals.
        if (block >= 0 && s.block == block) return &s;
        if (!best || s.level > best->level) best = &s;
      }
    if (best) return best;
    for (const CdbSymbol& s : symbols_)
      if (s.scope == CdbSymbol::Scope::File && s.module == fn->module && s.name == name) return &s;
  }
  for (const CdbSymbol& s : symbols_)
    if (s.scope == CdbSymbol::Scope::Global && s.name == name) return &s;
  return nullptr;
}

const CdbCLine* CdbModel::CLineAt(unsigned pc) const {
  const CdbCLine* found = nullptr;
  // There is no early exit, so of several records at one address the last one is returned; an
  // address between two records gives null.
  for (const CdbCLine& c : c_lines_)
    if (c.addr == pc) found = &c;
  return found;
}
