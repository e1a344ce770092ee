// Watches: values of every type from their bytes, and expressions resolved to places
// through a debug model and the assembler symbols of the real assembler fixture, with the
// German reasons for what cannot be resolved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/cdb.h"
#include "core/watchexpr.h"
#include "core/watchvalue.h"
#include "support/debugfix.h"

namespace {

// The type of a record's text between its parentheses, e.g. "{2}SI:S".
CdbType TypeOf(const std::string& type) {
  // The type is wrapped in a made-up record for a global named v, so the production parser reads
  // it and the tables can state types exactly as the debug file spells them.
  const CdbModel m = CdbModel::Parse("S:G$v$0_0$0(" + type + "),E,0,0");
  EXPECT_EQ(m.symbols().size(), 1u) << type;
  // EXPECT_EQ does not leave the function, so a record that failed to parse still gets here. The
  // default type keeps the index off an empty list, and the caller's row then fails by comparison.
  return m.symbols().empty() ? CdbType() : m.symbols()[0].type;
}

// A function f at 0x100-0x120 with locals in registers, data and on the stack; a static of
// its module that hides a global; a structure in xdata; a bit without an address; a
// variable the compiler keeps in no register.
const char kModel[] =
    "M:m\n"
    "F:G$f$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
    "S:Lm.f$i$1_0$2({2}SI:S),R,0,0,[r2,r3]\n"
    "S:Lm.f$arr$1_0$2({4}DA4d,SC:U),E,0,0\n"
    "S:Lm.f$st$1_0$2({2}SI:S),B,1,1\n"
    "S:Lm.f$gone$1_0$2({1}SC:U),R,0,0,[]\n"
    "S:Fm$counter$0_0$0({1}SC:U),E,0,0\n"
    "S:G$counter$0_0$0({2}SI:S),E,0,0\n"
    "S:G$pt$0_0$0({3}STp:S),F,0,0\n"
    "T:Fm$p[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$y$0_0$0({1}SC:U),Z,0,0)]\n"
    "S:G$flag$0_0$0({1}SB0$1:U),H,0,0\n"
    "L:G$f$0$0:100\n"
    "L:XG$f$0$0:120\n"
    "L:Lm.f$arr$1_0$2:40\n"
    "L:Fm$counter$0_0$0:30\n"
    "L:G$counter$0_0$0:32\n"
    "L:G$pt$0_0$0:1000\n";

// Flattens a target into one string of space, place, size and type name, so that a single
// comparison checks them all. The local st, for instance, becomes "stack bp+1 2 int".
std::string Describe(const WatchTarget& t) {
  std::string s = std::string(MemSpaceName(t.space)) + " ";
  char b[32];
  if (t.space == MemSpace::Register) {
    // Every register is followed by a comma, the last one too, hence "reg r2,r3, 2 int" in the
    // table. An empty register list leaves two blanks in a row, as in "reg  1 unsigned char".
    for (const std::string& r : t.regs) s += r + ",";
  } else if (t.space == MemSpace::Stack) {
    // The plus flag prints the sign for positive offsets as well, which gives "bp+1" rather than
    // "bp1".
    snprintf(b, sizeof b, "bp%+d", t.stack_offset);
    s += b;
  } else {
    snprintf(b, sizeof b, "0x%X", t.address);
    s += b;
  }
  return s + " " + std::to_string(t.size) + " " + TypeName(t.type);
}

// Lists the single bytes TargetBytes finds for a target in the given frame, in the order returned.
// A refusal comes back as its error text, so the table can expect either in the same column.
std::string Bytes(const WatchTarget& t, const WatchFrame& f) {
  std::vector<ByteRef> refs;
  std::string error;
  if (!TargetBytes(t, f, &refs, &error)) return error;
  std::string s;
  char b[32];
  for (const ByteRef& r : refs) {
    // Each entry ends with a blank, so the expected strings in the table need that trailing blank
    // too.
    snprintf(b, sizeof b, "%s:0x%X ", MemSpaceName(r.space), r.address);
    s += b;
  }
  return s;
}

}  // namespace

TEST(Watch, ValuesFromBytes) {
  struct Case {
    const char* type;
    // Bytes stand in memory order with the lowest first: {0x34, 0x12} is expected as 0x1234, or
    // 4660.
    std::vector<unsigned char> bytes;
    const char* hex;
    // Pointers carry a prefix for their memory space in both texts. For the three-byte ones it
    // follows from the last byte: 0x00 gives x, 0x40 i, 0x60 p and 0x80 c, while 0x12 gives "?"
    // and is shown as the tag.
    const char* dec;
  } cases[] = {
      {"{1}SC:U", {0x41}, "0x41", "65 'A'"},
      {"{1}SC:U", {0x0A}, "0x0A", "10"},
      {"{1}SC:S", {0xFD}, "0xFD", "-3"},
      {"{2}SI:S", {0xFD, 0xFF}, "0xFFFD", "-3"},
      {"{2}SI:S", {0x00, 0x80}, "0x8000", "-32768"},
      {"{2}SI:U", {0x34, 0x12}, "0x1234", "4660"},
      {"{4}SL:S", {0x00, 0x00, 0x00, 0x80}, "0x80000000", "-2147483648"},
      {"{4}SL:U", {0xFF, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFF", "4294967295"},
      {"{8}SI:S", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFFFFFFFFFF", "-1"},
      {"{8}SI:U", {1, 0, 0, 0, 0, 0, 0, 0x80}, "0x8000000000000001", "9223372036854775809"},
      {"{4}SF:S", {0x00, 0x00, 0xC0, 0x3F}, "0x3FC00000", "1.5"},
      {"{4}SF:S", {0xCD, 0xCC, 0xCC, 0xBD}, "0xBDCCCCCD", "-0.1"},
      {"{4}SF:S", {0x00, 0x00, 0x80, 0x7F}, "0x7F800000", "inf"},
      {"{1}SB0$1:U", {0x01}, "0x1", "1"},
      {"{1}SB0$1:U", {0xFE}, "0x0", "0"},
      {"{1}SB3$5:U", {0xA8}, "0x15", "21"},
      {"{1}SB0$3:S", {0x07}, "0x7", "-1"},
      {"{1}SX:U", {0x01}, "0x1", "1"},
      {"{1}:S", {0x01}, "0x01", "1"},
      {"{3}DG,SC:U", {0x34, 0x12, 0x00}, "x:0x1234", "x:4660"},
      {"{3}DG,SC:U", {0x30, 0x00, 0x40}, "i:0x0030", "i:48"},
      {"{3}DG,SC:U", {0x10, 0x00, 0x60}, "p:0x0010", "p:16"},
      {"{3}DG,SC:U", {0x00, 0x01, 0x80}, "c:0x0100", "c:256"},
      {"{3}DG,SC:U", {0x34, 0x12, 0x12}, "?:0x1234 [Tag 0x12]", "?:4660 [Tag 0x12]"},
      {"{2}DX,SC:U", {0x00, 0x10}, "x:0x1000", "x:4096"},
      {"{2}DC,DF,SV:S", {0x23, 0x01}, "c:0x0123", "c:291"},
      {"{1}DD,SC:U", {0x30}, "d:0x30", "d:48"},
      {"{1}DI,SC:U", {0x80}, "i:0x80", "i:128"},
      {"{2}SI:S", {0x01}, "?", "?"},           // too few bytes
      {"{4}DA4d,SC:U", {1, 2, 3, 4}, "?", "?"},  // an array has rows instead
      {"{0}SV:S", {1, 2}, "?", "?"},
  };
  for (const Case& c : cases) {
    // Bit fields are shifted and masked before they are shown. SB3$5 with 0xA8 drops three low
    // bits and keeps five, giving 0x15 or 21. The signed SB0$3 with 0x07 has its top bit set and
    // so reads as -1.
    const WatchText t = FormatValue(TypeOf(c.type), c.bytes);
    EXPECT_EQ(t.hex, c.hex) << c.type;
    EXPECT_EQ(t.dec, c.dec) << c.type;
  }
}

TEST(Watch, RowsUnderArraysAndStructures) {
  const CdbModel m = CdbModel::Parse(kModel);
  const CdbSymbol* pt = m.Lookup("pt", nullptr);
  ASSERT_TRUE(pt);
  // The symbol's module goes along with its type because the record for structure p is filed under
  // module m.
  const std::vector<WatchChild> rows = Children(pt->type, &m, pt->module);
  // This must be an ASSERT, since the next lines index rows[1].
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, ".y");
  // The member x is an int of two bytes at offset 0, so y starts at 2.
  EXPECT_EQ(rows[1].offset, 2u);
  // Twelve bytes are two rows of three ints. Only the outer dimension is opened here, so the
  // second row starts at 3 * 2 = 6.
  const std::vector<WatchChild> elems = Children(TypeOf("{12}DA2d,DA3d,SI:S"), &m);
  ASSERT_EQ(elems.size(), 2u);
  EXPECT_EQ(elems[1].name, "[1]");
  EXPECT_EQ(elems[1].offset, 6u);
  EXPECT_EQ(TypeName(elems[1].type), "int [3]");
  // Offsets count from the parent row, not from the whole array: the third int of a row lies at 2
  // * 2 = 4.
  EXPECT_EQ(Children(elems[1].type, &m)[2].offset, 4u);
  EXPECT_TRUE(Children(TypeOf("{2}SI:S"), &m).empty());
  EXPECT_TRUE(Children(TypeOf("{3}STnone:S"), &m).empty());  // no such structure
}

TEST(Watch, Expressions) {
  TempDir tmp("qw-watch");
  // Has to run before the listing is read, because dbg_data.rst is taken from the directory handed
  // over here.
  BuildAsmData(tmp);
  AsmSymbols syms;
  syms.AddListing(ReadFile(tmp / "dbg_data.rst"));
  const CdbModel m = CdbModel::Parse(kModel);
  WatchFrame frame;
  // Bank 1 starts at address 8, so r2 and r3 of the local i are expected at idata 0xA and 0xB.
  frame.bank = 1;
  // The local st lies at bp+1 with two bytes, which makes 0x51 and 0x52.
  frame.bp = 0x50;

  struct Case {
    const char* text;
    // Decides which names are visible. At 0x110, inside f, counter is the module's static at 0x30;
    // at 0x200 it is the global at 0x32.
    unsigned pc;
    const char* place;  // Describe() or the German error
    const char* bytes;  // Bytes() or the German error; null: not checked
  } cases[] = {
      // C variables in the scope of f (0x100-0x120) and outside it.
      {"i", 0x110, "reg r2,r3, 2 int", "idata:0xA idata:0xB "},
      {"arr", 0x110, "data 0x40 4 unsigned char [4]", "idata:0x40 idata:0x41 idata:0x42 idata:0x43 "},
      {"arr[2]", 0x110, "data 0x42 1 unsigned char", nullptr},
      {" arr [ 0x3 ] ", 0x110, "data 0x43 1 unsigned char", nullptr},
      {"st", 0x110, "stack bp+1 2 int", "idata:0x51 idata:0x52 "},
      {"counter", 0x110, "data 0x30 1 unsigned char", nullptr},
      {"counter", 0x200, "data 0x32 2 int", nullptr},
      {"i", 0x200, "'i' ist an dieser Stelle nicht sichtbar.", nullptr},
      {"pt", 0x110, "xdata 0x1000 3 struct p", "xdata:0x1000 xdata:0x1001 xdata:0x1002 "},
      {"pt.y", 0x110, "xdata 0x1002 1 unsigned char", nullptr},
      {"gone", 0x110, "reg  1 unsigned char",
       "'gone' steht an dieser Stelle in keinem Register (vom Compiler nicht aufbewahrt)."},
      {"arr[4]", 0x110, "Index '4' liegt nicht in 0-3.", nullptr},
      {"arr[x]", 0x110, "Index 'x' liegt nicht in 0-3.", nullptr},
      {"arr[1", 0x110, "Es fehlt ']' in 'arr[1'.", nullptr},
      {"pt.z", 0x110, "Die Struktur 'p' hat kein Element 'z'.", nullptr},
      {"arr.x", 0x110, "'arr' ist keine Struktur.", nullptr},
      {"pt[1]", 0x110, "'pt' ist kein Feld.", nullptr},
      {"pt+1", 0x110, "Ausdruck 'pt+1' nicht lesbar.", nullptr},
      {"flag", 0x110, "F\xC3\xBCr 'flag' nennt die Debug-Datei keine Adresse.", nullptr},
      // Plain addresses.
      {"i:0x30", 0, "idata 0x30 1 unsigned char", "idata:0x30 "},
      {"I:0X30", 0, "idata 0x30 1 unsigned char", nullptr},
      {"d:0x90", 0, "sfr 0x90 1 unsigned char", "sfr:0x90 "},
      {"d:48:w", 0, "data 0x30 2 unsigned int", "idata:0x30 idata:0x31 "},
      {"x:0x1000", 0, "xdata 0x1000 1 unsigned char", "xdata:0x1000 "},
      {"c:100h:w", 0, "code 0x100 2 unsigned int", "code:0x100 code:0x101 "},
      {"b:0x21", 0, "bit 0x21 1 __bit", "idata:0x24 "},
      {"b:0x91", 0, "bit 0x91 1 __bit", "sfr:0x90 "},
      {"i:0x100", 0, "Adresse 0x100 liegt au\xC3\x9F" "erhalb von idata (0x00-0xFF).", nullptr},
      {"x:0xFFFF:w", 0, "Adresse 0xFFFF liegt au\xC3\x9F" "erhalb von xdata (0x00-0xFFFF).", nullptr},
      {"i:zz", 0, "Adresse 'zz' ist keine Zahl.", nullptr},
      {"x:99999999999999999999", 0, "Adresse '99999999999999999999' ist keine Zahl.", nullptr},
      {"b:0x20:w", 0, "Ein Bit hat keine Wortgr\xC3\xB6\xC3\x9F" "e.", nullptr},
      {"x:0x10:q", 0, "Unbekannte Gr\xC3\xB6\xC3\x9F" "e ':q' (erlaubt sind :b und :w).", nullptr},
      {"", 0, "Kein Ausdruck.", nullptr},
      {"   ", 0, "Kein Ausdruck.", nullptr},
      // Assembler symbols of the fixture: ".ds" areas in data, xdata and bit, a label.
      {"counter:b", 0x110, "data 0x8 1 unsigned char", nullptr},
      {"wordvar:w", 0x110, "data 0x9 2 unsigned int", "idata:0x9 idata:0xA "},
      {"buf", 0x110, "data 0xB 1 unsigned char", nullptr},
      {"xtab", 0x110, "xdata 0x0 1 unsigned char", nullptr},
      {"flagbit", 0x110, "bit 0x0 1 __bit", "idata:0x20 "},
      {"main:w", 0x110, "code 0x3 2 unsigned int", nullptr},
      {"flagbit:w", 0x110, "'flagbit' ist ein Bit und hat keine Wortgr\xC3\xB6\xC3\x9F" "e.", nullptr},
      {"nothing", 0x110, "'nothing' ist weder eine C-Variable noch ein Assembler-Symbol.", nullptr},
  };
  for (const Case& c : cases) {
    // Scope, target and error are new for each row, so a result left by one expression cannot make
    // the next one pass.
    WatchScope scope;
    scope.cdb = &m;
    scope.symbols = &syms;
    scope.pc = c.pc;
    WatchTarget t;
    std::string error;
    const bool ok = ParseWatch(c.text, scope, &t, &error);
    EXPECT_EQ(ok ? Describe(t) : error, c.place) << "'" << c.text << "'";
    // Resolving and reading can fail separately: gone resolves to a target with no registers, and
    // only Bytes then yields the German reason.
    if (ok && c.bytes) {
      // Bytes name the space that is really read. Data below 0x80 appears as idata, and a bit
      // becomes the byte holding it: bit 0x21 lies in 0x20 + 0x21 / 8 = 0x24, bit 0x91 in sfr
      // 0x90.
      EXPECT_EQ(Bytes(t, frame), c.bytes) << "'" << c.text << "'";
    }
  }

  // Without a debug model the assembler symbols still serve; without either nothing does.
  WatchScope asm_only;
  asm_only.symbols = &syms;
  WatchTarget t;
  std::string error;
  ASSERT_TRUE(ParseWatch("buf", asm_only, &t, &error)) << error;
  EXPECT_FALSE(ParseWatch("buf", WatchScope(), &t, &error));
  // A plain address names its space itself, so it resolves even with an empty scope.
  EXPECT_TRUE(ParseWatch("x:0", WatchScope(), &t, &error));

  // Hostile text: no crash, a German refusal or a place.
  const std::string hostile[] = {
      std::string(100000, 'a'), std::string(100000, '['), "arr[" + std::string(5000, '9') + "]",
      "pt" + std::string(10000, '.'), "i:", "i::", ":", "::w", "x:0x", "b:", std::string("a\0b", 3),
      "arr[-1]", "pt.y.y", "arr[0][0]", "\xC3\xA4", "c:0x1:w:w",
  };
  for (const std::string& h : hostile) {
    WatchScope scope;
    scope.cdb = &m;
    scope.symbols = &syms;
    // An address inside f keeps arr visible, so the texts that start with it get as far as the
    // index handling.
    scope.pc = 0x110;
    WatchTarget out;
    std::string why;
    // Either outcome is accepted, and a resolved target is not examined further. Only a refusal
    // has to bring a reason.
    if (!ParseWatch(h, scope, &out, &why)) {
      // Some inputs are 100000 characters long, so the failure message shows just the first 20.
      EXPECT_FALSE(why.empty()) << h.substr(0, 20);
    }
  }
}
