/*
 * Turns a type chain and the bytes read for it into the texts of a watch row. A type is a list of
 * nodes with the outermost first: TypeName walks the list to its end, while FormatValue and
 * Children pick their case by the first node. IsAggregate divides the work, since an array or
 * structure gets only "?" from FormatValue and its rows from Children. Each row carries its own
 * type and offset, so the same functions can be applied again one level down. No state is kept
 * between calls.
 */
#include "core/watchvalue.h"

#include <cstdio>
#include <cstring>

namespace {

std::string BaseName(const CdbTypeNode& n) {
  const char* u = n.is_signed ? "" : "unsigned ";
  switch (n.kind) {
    case CdbTypeNode::Char: return n.is_signed ? "char" : "unsigned char";
    case CdbTypeNode::Int:
      // The stored size decides the name here, so a four-byte Int node reads "long" and an
      // eight-byte one "long long".
      if (n.size == 8) return std::string(u) + "long long";
      if (n.size == 4) return std::string(u) + "long";
      return std::string(u) + "int";
    case CdbTypeNode::Long: return std::string(u) + "long";
    case CdbTypeNode::Float: return "float";
    case CdbTypeNode::Void: return "void";
    case CdbTypeNode::Bool: return "_Bool";
    case CdbTypeNode::Sbit: return "__sbit";
    case CdbTypeNode::Bit:
      if (n.bit_width == 1) return "__bit";
      return std::string(n.is_signed ? "int" : "unsigned int") + " :" +
             std::to_string(n.bit_width);
    case CdbTypeNode::Struct: return "struct " + n.tag;
    default: return "?";
  }
}

const char* Qualifier(MemSpace s) {
  switch (s) {
    case MemSpace::Code: return "__code ";
    case MemSpace::Xdata: return "__xdata ";
    case MemSpace::Data: return "__data ";
    case MemSpace::Idata: return "__idata ";
    case MemSpace::Pdata: return "__pdata ";
    default: return "";
  }
}

// The caller must make sure that b holds at least n bytes. Starting at the highest byte, {0x34,
// 0x12} gives 0x12 and then 0x1234.
unsigned long long LittleEndian(const std::vector<unsigned char>& b, size_t n) {
  unsigned long long v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | b[i];
  return v;
}

std::string HexDigits(unsigned long long v, unsigned digits) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%0*llX", static_cast<int>(digits), v);
  return buf;
}

// The space a generic pointer's tag byte names.
MemSpace GenericSpace(unsigned tag) {
  switch (tag) {
    case 0x00: return MemSpace::Xdata;
    case 0x40: return MemSpace::Idata;
    case 0x60: return MemSpace::Pdata;
    case 0x80: return MemSpace::Code;
    default: return MemSpace::None;
  }
}

// Relies on the size checks in FormatValue: a generic pointer has exactly three bytes, two of
// address and then the tag, so b[2] exists. An unknown tag is appended to both texts and the
// address is still shown.
WatchText Pointer(const CdbTypeNode& n, const std::vector<unsigned char>& b) {
  const unsigned width = n.generic ? 2 : n.size;
  const unsigned long long addr = LittleEndian(b, width);
  MemSpace space = n.target;
  std::string unknown;
  if (n.generic) {
    space = GenericSpace(b[2]);
    if (space == MemSpace::None) unknown = " [Tag " + HexDigits(b[2], 2) + "]";
  }
  const char p = MemSpacePrefix(space);
  const std::string prefix = p ? std::string(1, p) + ":" : "?:";
  return {prefix + HexDigits(addr, width * 2) + unknown,
          prefix + std::to_string(addr) + unknown};
}

}  // namespace

std::string TypeName(const CdbType& t) {
  if (t.empty()) return "?";
  std::string decl;
  // The last node is the base type and is left out of the loop. For int [2][3] the text grows from
  // "[2]" to "[2][3]", and for a pointer to char [5] from "*" to "(*)[5]".
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    const CdbTypeNode& n = t[i];
    if (n.kind == CdbTypeNode::Pointer) {
      decl = std::string(n.generic ? "" : Qualifier(n.target)) + "*" + decl;
      continue;
    }
    if (!decl.empty() && decl.back() != ']' && decl.back() != ')') decl = "(" + decl + ")";
    decl += n.kind == CdbTypeNode::Array ? "[" + std::to_string(n.count) + "]" : "()";
  }
  const std::string base = BaseName(t.back());
  return decl.empty() ? base : base + " " + decl;
}

bool IsAggregate(const CdbType& t) {
  return !t.empty() && (t[0].kind == CdbTypeNode::Array || t[0].kind == CdbTypeNode::Struct);
}

WatchText FormatValue(const CdbType& t, const std::vector<unsigned char>& bytes) {
  const WatchText unknown{"?", "?"};
  if (t.empty() || IsAggregate(t)) return unknown;
  const CdbTypeNode& n = t[0];
  const unsigned size = n.size;
  // LittleEndian collects into 64 bits, hence the limit of eight bytes. Surplus bytes are ignored.
  if (size == 0 || size > 8 || bytes.size() < size) return unknown;
  if (n.kind == CdbTypeNode::Pointer && n.generic && size != 3) return unknown;
  const unsigned long long raw = LittleEndian(bytes, size);
  switch (n.kind) {
    case CdbTypeNode::Pointer: return Pointer(n, bytes);
    case CdbTypeNode::Float: {
      if (size != 4) return unknown;
      const uint32_t bits = static_cast<uint32_t>(raw);
      float f = 0;
      memcpy(&f, &bits, sizeof f);
      char buf[48];
      snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
      return {HexDigits(raw, 8), buf};
    }
    case CdbTypeNode::Bit:
    case CdbTypeNode::Sbit:
    case CdbTypeNode::Bool: {
      const int off = n.kind == CdbTypeNode::Bit ? n.bit_offset : 0;
      const int width = n.kind == CdbTypeNode::Bit ? n.bit_width : (n.kind == CdbTypeNode::Bool ? 8 : 1);
      // The field must lie within the bytes read, and a width of 64 would make the mask's shift
      // undefined.
      if (off + width > static_cast<int>(size * 8) || width > 63) return unknown;
      unsigned long long v = (raw >> off) & ((1ull << width) - 1);
      std::string dec = std::to_string(v);
      // Raw 0xB4 with offset 2 and width 3 gives 5; the top bit is set, so a signed field shows 5
      // - 8 = -3 while the hex text stays 0x5. A signed field of one bit shows 0 or 1.
      if (n.kind == CdbTypeNode::Bit && n.is_signed && width > 1 && (v >> (width - 1)) & 1)
        dec = std::to_string(static_cast<long long>(v) - (1ll << width));
      return {HexDigits(v, width > 4 ? (width + 3) / 4 : 1), dec};
    }
    case CdbTypeNode::Char:
    case CdbTypeNode::Int:
    case CdbTypeNode::Long: {
      std::string dec;
      const unsigned bits = size * 8;
      // Taking off half the range twice subtracts 2^bits: 0xFFFD in two bytes is 65533 - 32768 -
      // 32768 = -3.
      if (n.is_signed && bits < 64 && (raw >> (bits - 1)) & 1)
        dec = std::to_string(static_cast<long long>(raw) - (1ll << (bits - 1)) - (1ll << (bits - 1)));
      else if (n.is_signed && bits == 64)
        dec = std::to_string(static_cast<long long>(raw));
      else
        dec = std::to_string(raw);
      // Only printable ASCII gets its letter, judged by the raw value and not the signed one.
      if (n.kind == CdbTypeNode::Char && raw >= 0x20 && raw < 0x7F)
        dec += " '" + std::string(1, static_cast<char>(raw)) + "'";
      return {HexDigits(raw, size * 2), dec};
    }
    default: return unknown;
  }
}

std::vector<WatchChild> Children(const CdbType& t, const CdbModel* model,
                                 const std::string& module) {
  std::vector<WatchChild> rows;
  if (t.empty()) return rows;
  if (t[0].kind == CdbTypeNode::Array) {
    const CdbType elem = InnerType(t);
    const unsigned size = TypeSize(elem);
    // Offsets count from the start of this array, so three two-byte elements lie at 0, 2 and 4.
    for (unsigned i = 0; i < t[0].count; ++i)
      rows.push_back({"[" + std::to_string(i) + "]", elem, i * size, size});
  } else if (t[0].kind == CdbTypeNode::Struct && model) {
    // Without a model, or when the tag is not found, a structure simply has no rows.
    const CdbStruct* s = model->FindStruct(t[0].tag, module);
    if (s)
      for (const CdbMember& m : s->members)
        rows.push_back({"." + m.name, m.type, m.offset, TypeSize(m.type)});
  }
  return rows;
}
