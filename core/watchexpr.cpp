/*
 * Turns the text of a watch expression into a typed place in the 8051's memory, and that place
 * into the list of bytes to read. ParseWatch tries a prefixed address first, then a C variable
 * visible at the PC, with member and index steps, and last an assembler symbol; ChildTarget makes
 * each step down into a struct or array. TargetBytes comes afterwards, since stack and register
 * places also need the frame's base pointers and register bank. Results reach the caller only on
 * success, and a refusal leaves a German message in *error.
 */
#include "core/watchexpr.h"

#include <cstdio>

#include "core/numparse.h"

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // Blank text must leave here, because substr would throw with npos as its start.
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// `digits` is a minimum width: Hex(5, 2) gives 0x05, while Hex(0x1234, 2) gives 0x1234 uncut.
std::string Hex(unsigned v, int digits) {
  char b[24];
  snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Raw addresses and assembler symbols bring no C type, so size 2 becomes an int node and any other
// size a char node.
CdbType ByteOrWord(unsigned size) {
  CdbTypeNode n;
  n.kind = size == 2 ? CdbTypeNode::Int : CdbTypeNode::Char;
  n.size = size;
  return {n};
}

// The low three bits of a bit address are the position within its byte, so 0x93 gives bit 3.
// TargetBytes finds the byte from the same address.
CdbType OneBit(unsigned bit_address) {
  CdbTypeNode n;
  n.kind = CdbTypeNode::Bit;
  n.size = 1;
  n.bit_offset = static_cast<int>(bit_address & 7);
  n.bit_width = 1;
  return {n};
}

// ":w" or ":b" at the end: the size it asks for (0: none given).
bool SizeSuffix(std::string* text, unsigned* size, std::string* error) {
  *size = 0;
  const size_t colon = text->rfind(':');
  // A colon at index 1 is the one after the space letter, so "i:0x30" has no suffix. In "i:0x30:w"
  // the search from the end finds the colon at index 6 instead.
  if (colon == std::string::npos || colon < 2) return true;
  const std::string s = text->substr(colon + 1);
  if (s == "w" || s == "W") *size = 2;
  else if (s == "b" || s == "B") *size = 1;
  else {
    *error = "Unbekannte Gr\xC3\xB6\xC3\x9F" "e " + Quoted(":" + s) + " (erlaubt sind :b und :w).";
    return false;
  }
  text->erase(colon);
  return true;
}

// "i:0x30", "d:0x90", "x:0x1000", "c:0x100", "b:0x20".
bool ParseAddress(std::string text, WatchTarget* t, std::string* error) {
  unsigned size = 0;
  if (!SizeSuffix(&text, &size, error)) return false;
  // ParseWatch has already checked for a known letter and a colon, so both indexes exist. Setting
  // bit 0x20 folds the letter to lower case.
  const char kind = static_cast<char>(text[0] | 0x20);
  const std::string number = text.substr(2);
  MemSpace space = MemSpace::None;
  switch (kind) {
    case 'i': space = MemSpace::Idata; break;
    case 'd': space = MemSpace::Data; break;
    case 'x': space = MemSpace::Xdata; break;
    case 'c': space = MemSpace::Code; break;
    case 'b': space = MemSpace::Bit; break;
    default: break;
  }
  const unsigned limit = MemSpaceLimit(space);
  unsigned addr = 0;
  if (!ParseUserNumber(number, 0xFFFFFFFFu, &addr)) {
    *error = "Adresse " + Quoted(number) + " ist keine Zahl.";
    return false;
  }
  // The literal in the message is split after \x9F because the following 'e' is a hex digit and
  // would otherwise be read as part of the escape.
  if (space == MemSpace::Bit && size == 2) {
    *error = "Ein Bit hat keine Wortgr\xC3\xB6\xC3\x9F" "e.";
    return false;
  }
  if (size == 0) size = 1;
  // The address is tested alone first, because addr + size - 1 can wrap around for a value near
  // 0xFFFFFFFF and would then seem to fit.
  if (addr > limit || addr + size - 1 > limit) {
    *error = "Adresse " + Hex(addr, 2) + " liegt au\xC3\x9F" "erhalb von " + MemSpaceName(space) +
             " (0x00-" + Hex(limit, limit > 0xFF ? 4 : 2) + ").";
    return false;
  }
  // On the 8051 a direct address from 0x80 up reaches the special function registers, so d:0x90 is
  // a register while i:0x90 stays internal RAM.
  if (space == MemSpace::Data && addr >= 0x80) space = MemSpace::Sfr;
  t->space = space;
  t->address = addr;
  t->size = size;
  t->type = space == MemSpace::Bit ? OneBit(addr) : ByteOrWord(size);
  return true;
}

// The block of the C line the PC is on: the last line record at or before it in `fn`.
int BlockAt(const CdbModel& cdb, const CdbFunction* fn, unsigned pc) {
  // No function means no block; the result is -1, as it is when no line record fits.
  if (!fn) return -1;
  // The records need not be sorted: the loop keeps the highest address not above pc, and the later
  // record when addresses are equal. With records at 0x100, 0x108 and 0x110, a pc of 0x10A gives
  // the block of 0x108.
  const CdbCLine* best = nullptr;
  for (const CdbCLine& c : cdb.c_lines())
    if (fn->Contains(c.addr) && c.addr <= pc && (!best || c.addr >= best->addr)) best = &c;
  return best ? best->block : -1;
}

// A C variable's place; false with the reason when it has none the debugger can read.
bool FromSymbol(const CdbSymbol& s, const WatchScope& scope, WatchTarget* t, std::string* error) {
  t->type = s.type;
  t->size = TypeSize(s.type);
  t->module = s.module;
  t->space = s.space;
  switch (s.space) {
    // Register and stack variables have no fixed address, so they return before the address lookup
    // below.
    case MemSpace::Register:
      t->regs = s.regs;
      return true;
    case MemSpace::Stack:
    case MemSpace::XStack:
      t->stack_offset = s.stack_offset;
      return true;
    case MemSpace::None:
      *error = Quoted(s.name) + " liegt nicht im Speicher des Controllers.";
      return false;
    default:
      break;
  }
  unsigned addr = s.address;
  bool known = s.has_address;
  // A local is left out, since "_" plus its name could find a global of the same name.
  if (!known && scope.symbols && s.scope != CdbSymbol::Scope::Local) {
    // The debug file leaves out some addresses (bits, for one); the assembler names a C
    // variable with a leading '_'.
    const AsmSymbol* a = scope.symbols->Find("_" + s.name);
    if (a) {
      known = true;
      addr = a->address;
    }
  }
  if (!known) {
    *error = "F\xC3\xBCr " + Quoted(s.name) + " nennt die Debug-Datei keine Adresse.";
    return false;
  }
  if (t->space == MemSpace::Pdata) t->space = MemSpace::Xdata;  // page 0 of the external RAM
  // The 8051 reaches internal RAM from 0x80 up only by indirect addressing, so such a variable
  // becomes Idata, where ParseAddress would choose Sfr for the same number.
  if (t->space == MemSpace::Data && addr >= 0x80) t->space = MemSpace::Idata;
  t->address = addr;
  if (t->space == MemSpace::Bit) {
    // The type from the debug data gives way to a one-bit type, whose bit_offset comes from the
    // address found above.
    CdbType bit = OneBit(addr);
    bit[0].is_signed = false;
    t->type = bit;
    t->size = 1;
  }
  return true;
}

bool FromAsm(std::string name, const WatchScope& scope, WatchTarget* t, std::string* error) {
  unsigned size = 0;
  if (!SizeSuffix(&name, &size, error)) return false;
  const AsmSymbol* a = scope.symbols ? scope.symbols->Find(name) : nullptr;
  // This search only chooses a more helpful message; a match here still ends in a refusal.
  if (!a && scope.cdb) {
    // A C variable of another function or module: C does not see it from here.
    for (const CdbSymbol& s : scope.cdb->symbols())
      if (s.name == name) {
        *error = Quoted(name) + " ist an dieser Stelle nicht sichtbar.";
        return false;
      }
  }
  // Without a debug file a C variable is known by its assembler name.
  if (!a && scope.symbols && !scope.cdb) a = scope.symbols->Find("_" + name);
  if (!a) {
    *error = Quoted(name) + " ist weder eine C-Variable noch ein Assembler-Symbol.";
    return false;
  }
  if (size == 0) size = 1;
  MemSpace space = a->space;
  if (space == MemSpace::Pdata) space = MemSpace::Xdata;
  if (space == MemSpace::Bit) {
    if (size == 2) {
      *error = Quoted(name) + " ist ein Bit und hat keine Wortgr\xC3\xB6\xC3\x9F" "e.";
      return false;
    }
    t->type = OneBit(a->address);
  } else {
    // The space is settled before the limit is fetched, because the limit depends on it.
    if (space == MemSpace::Data && a->address >= 0x80) space = MemSpace::Sfr;
    const unsigned limit = MemSpaceLimit(space);
    if (a->address > limit || a->address + size - 1 > limit) {
      *error = Quoted(name) + " (" + Hex(a->address, 2) + ") liegt au\xC3\x9F" "erhalb von " +
               MemSpaceName(space) + ".";
      return false;
    }
    t->type = ByteOrWord(size);
  }
  t->space = space;
  t->address = a->address;
  t->size = size;
  return true;
}

// ".member" and "[index]" after a C variable.
// `full` is the whole expression, `rest` what follows the variable's name; t->text grows
// with each step, so that a refusal names the part that was meant.
bool Postfix(const std::string& full, const std::string& rest, const CdbModel* cdb,
             WatchTarget* t, std::string* error) {
  // For "tab[2].lo" `rest` is "[2].lo": the first round makes *t the element tab[2], the second
  // its member .lo.
  size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ' || rest[i] == '\t') {
      ++i;
      continue;
    }
    // The rows belong to the type reached so far, so they are fetched anew in each round. `found`
    // points into them and must not outlive the round.
    const std::vector<WatchChild> rows = Children(t->type, cdb, t->module);
    if (rest[i] == '.') {
      // The member name has to follow the dot directly; a blank there leaves it empty, which is
      // refused below.
      size_t j = i + 1;
      while (j < rest.size() && IsIdentChar(rest[j])) ++j;
      const std::string member = rest.substr(i + 1, j - i - 1);
      if (t->type.empty() || t->type[0].kind != CdbTypeNode::Struct) {
        *error = Quoted(t->text) + " ist keine Struktur.";
        return false;
      }
      const WatchChild* found = nullptr;
      for (const WatchChild& c : rows)
        if (c.name == "." + member) found = &c;
      if (member.empty() || !found) {
        *error = "Die Struktur " + Quoted(t->type[0].tag) + " hat kein Element " +
                 Quoted(member) + ".";
        return false;
      }
      *t = ChildTarget(*t, *found);
      i = j;
    } else if (rest[i] == '[') {
      const size_t close = rest.find(']', i);
      if (close == std::string::npos) {
        *error = "Es fehlt ']' in " + Quoted(full) + ".";
        return false;
      }
      const std::string number = Trim(rest.substr(i + 1, close - i - 1));
      if (t->type.empty() || t->type[0].kind != CdbTypeNode::Array) {
        *error = Quoted(t->text) + " ist kein Feld.";
        return false;
      }
      unsigned index = 0;
      // The bound also protects the rows[index] access below: ten rows allow 0 to 9.
      if (!ParseUserNumber(number, 0xFFFFFFFFu, &index) || index >= rows.size()) {
        *error = "Index " + Quoted(number) + " liegt nicht in 0-" +
                 std::to_string(rows.empty() ? 0 : rows.size() - 1) + ".";
        return false;
      }
      *t = ChildTarget(*t, rows[index]);
      i = close + 1;
    } else {
      *error = "Ausdruck " + Quoted(full) + " nicht lesbar.";
      return false;
    }
  }
  return true;
}

}  // namespace

// Either pointer in `scope` may be null. Without the debug data names go straight to the assembler
// symbols, and without both only a prefixed address can succeed.
bool ParseWatch(const std::string& text, const WatchScope& scope, WatchTarget* out,
                std::string* error) {
  WatchTarget t;
  t.text = Trim(text);
  if (t.text.empty()) {
    *error = "Kein Ausdruck.";
    return false;
  }
  const std::string s = t.text;
  // A space letter with a colon wins over names, so "b:0x20" is read as a bit address even if a
  // symbol b exists.
  if (s.size() >= 2 && s[1] == ':' && std::string("idxcbIDXCB").find(s[0]) != std::string::npos) {
    if (!ParseAddress(s, &t, error)) return false;
    *out = t;
    return true;
  }
  size_t n = 0;
  while (n < s.size() && IsIdentChar(s[n])) ++n;
  // A size (":b", ":w") after a name makes it an assembler symbol.
  const bool sized = s.find(':') != std::string::npos;
  if (n > 0 && IsIdentStart(s[0]) && scope.cdb && !sized) {
    const std::string name = s.substr(0, n);
    const CdbFunction* fn = scope.cdb->FunctionAt(scope.pc);
    const CdbSymbol* sym = scope.cdb->Lookup(name, fn, BlockAt(*scope.cdb, fn, scope.pc));
    // Once a C variable is found, a failure is final; only an unknown name goes on to the
    // assembler symbols.
    if (sym) {
      // Postfix starts from the bare name and lengthens it step by step for its messages.
      t.text = name;
      if (!FromSymbol(*sym, scope, &t, error) || !Postfix(s, s.substr(n), scope.cdb, &t, error))
        return false;
      // The text as typed, inner blanks included, replaces the one built up from the child names.
      t.text = s;
      *out = t;
      return true;
    }
  }
  // An index needs a C variable, so "tab[2]" ends here when the lookup above found none. The colon
  // must pass, because FromAsm still has to split off the size.
  for (char c : s)
    if (!IsIdentChar(c) && c != '.' && c != '$' && c != ':') {
      *error = "Ausdruck " + Quoted(s) + " nicht lesbar.";
      return false;
    }
  if (!FromAsm(s, scope, &t, error)) return false;
  *out = t;
  return true;
}

// Whatever is not set here, such as the space and the module, carries over from the parent, so a
// child can itself be the parent of the next step.
WatchTarget ChildTarget(const WatchTarget& parent, const WatchChild& child) {
  WatchTarget t = parent;
  t.text = parent.text + child.name;
  t.type = child.type;
  t.size = child.size;
  switch (parent.space) {
    case MemSpace::Register:
      t.regs.clear();
      // With parent registers r6 and r7, a child at offset 1 with size 1 keeps r7. If the parent's
      // list is too short, the child ends up with fewer registers than bytes and TargetBytes
      // refuses it.
      for (unsigned i = child.offset; i < child.offset + child.size && i < parent.regs.size(); ++i)
        t.regs.push_back(parent.regs[i]);
      break;
    case MemSpace::Stack:
    case MemSpace::XStack:
      t.stack_offset = parent.stack_offset + static_cast<int>(child.offset);
      break;
    default:
      t.address = parent.address + child.offset;
      break;
  }
  return t;
}

// The bytes are listed from the lowest offset up. For a bit it is the one byte that holds it; the
// position within that byte stays in the target's type.
bool TargetBytes(const WatchTarget& t, const WatchFrame& frame, std::vector<ByteRef>* bytes,
                 std::string* error) {
  std::vector<ByteRef> out;
  // `first` is signed and wide so that a negative stack offset cannot wrap: bp 0x10 with offset -3
  // gives 0x0D, while bp 0x02 gives -1 and is refused. The last byte is checked too, so two bytes
  // at 0xFF do not fit a limit of 0xFF.
  auto range = [&](MemSpace space, long long first, unsigned limit) {
    if (first < 0 || first + t.size - 1 > limit) {
      *error = Quoted(t.text) + " liegt au\xC3\x9F" "erhalb des Speichers.";
      return false;
    }
    for (unsigned i = 0; i < t.size; ++i) out.push_back({space, static_cast<unsigned>(first) + i});
    return true;
  };
  bool ok = true;
  switch (t.space) {
    // The lower 128 bytes are the same RAM under direct and indirect addressing, so both spaces
    // are listed as Idata.
    case MemSpace::Data:
    case MemSpace::Idata: ok = range(MemSpace::Idata, t.address, 0xFF); break;
    case MemSpace::Xdata:
    case MemSpace::Pdata: ok = range(MemSpace::Xdata, t.address, 0xFFFF); break;
    case MemSpace::Code: ok = range(MemSpace::Code, t.address, 0xFFFF); break;
    case MemSpace::Sfr:
      // One register's address fits in 8 bits, so a larger value packs several: 0x8C8A with size 2
      // gives 0x8A, then 0x8C.
      if (t.address > 0xFF) {
        // __sfr16 / __sfr32: the address holds the registers' addresses, low byte first.
        for (unsigned i = 0, a = t.address; i < t.size; ++i, a >>= 8) out.push_back({MemSpace::Sfr, a & 0xFF});
      } else {
        ok = range(MemSpace::Sfr, t.address, 0xFF);
      }
      break;
    case MemSpace::Bit:
      // Bit addresses below 0x80 lie in the RAM bytes 0x20 to 0x2F, eight to a byte; the others
      // belong to registers at multiples of 8. So 0x0B gives byte 0x21, and 0x93 gives register
      // 0x90.
      if (t.address > 0xFF) ok = false;
      else
        out.push_back(t.address < 0x80 ? ByteRef{MemSpace::Idata, 0x20 + t.address / 8}
                                       : ByteRef{MemSpace::Sfr, t.address & 0xF8});
      if (!ok) *error = Quoted(t.text) + " ist keine Bitadresse.";
      break;
    case MemSpace::Stack: ok = range(MemSpace::Idata, static_cast<long long>(frame.bp) + t.stack_offset, 0xFF); break;
    case MemSpace::XStack: ok = range(MemSpace::Xdata, static_cast<long long>(frame.xbp) + t.stack_offset, 0xFFFF); break;
    case MemSpace::Register: {
      if (t.regs.size() < t.size) {
        *error = Quoted(t.text) + " steht an dieser Stelle in keinem Register (vom Compiler "
                                  "nicht aufbewahrt).";
        return false;
      }
      for (unsigned i = 0; i < t.size; ++i) {
        const std::string& r = t.regs[i];
        // r0 to r7 are internal RAM, eight bytes per bank: r3 in bank 1 is at 0x0B. The names
        // after them are special function registers with fixed addresses.
        if (r.size() == 2 && (r[0] == 'r' || r[0] == 'R') && r[1] >= '0' && r[1] <= '7')
          out.push_back({MemSpace::Idata, static_cast<unsigned>((frame.bank & 3) * 8 + (r[1] - '0'))});
        else if (r == "a" || r == "acc") out.push_back({MemSpace::Sfr, 0xE0});
        else if (r == "b") out.push_back({MemSpace::Sfr, 0xF0});
        else if (r == "dpl") out.push_back({MemSpace::Sfr, 0x82});
        else if (r == "dph") out.push_back({MemSpace::Sfr, 0x83});
        else {
          *error = "Register " + Quoted(r) + " von " + Quoted(t.text) + " ist unbekannt.";
          return false;
        }
      }
      break;
    }
    case MemSpace::None:
      *error = Quoted(t.text) + " liegt nicht im Speicher des Controllers.";
      return false;
  }
  // The range check or the bit case has already set *error; *bytes is left as it was.
  if (!ok) return false;
  *bytes = std::move(out);
  return true;
}
