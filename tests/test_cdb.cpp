// The model of SDCC's debug file, on what the installed SDCC writes for the two-module
// fixture (small and large model), checked against the linker's own map; the type
// records one by one; and hostile input that must be skipped without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/cdb.h"
#include "core/watchvalue.h"
#include "support/debugfix.h"

namespace {

// Builds the two-module fixture with SDCC, parses its debug file into a CdbModel and compares
// addresses with the linker map of the same build, so the expected ones need not be written down.
// Named returns the first symbol of a name, or null, as a pointer into the model; the model must
// outlive it, and such pointers are compared with Lookup results for identity. MapAddress supplies
// the expected address. Further tests feed hand-written records to the parser, and broken ones
// that it must count as skipped without keeping anything.
const CdbSymbol* Named(const CdbModel& m, const std::string& name) {
  for (const CdbSymbol& s : m.symbols())
    if (s.name == name) return &s;
  return nullptr;
}

// The address the linker's map gives a name.
unsigned MapAddress(const std::string& map, const std::string& name) {
  AsmSymbols syms;
  syms.AddMap(map);
  const AsmSymbol* s = syms.Find(name);
  EXPECT_TRUE(s) << name;
  // The fallback avoids a null dereference; the expectation above has already failed the test by
  // then.
  return s ? s->address : 0xFFFFFFFF;
}

}  // namespace

TEST(Cdb, TwoModulesFromTheMakefile) {
  TempDir tmp("qw-cdb");
  BuildModules(tmp);
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  const std::string map = ReadFile(tmp / "dbg_main.map");
  // Nothing skipped means that the parser accepts the records the compiler really writes, not only
  // the hand-made ones below.
  EXPECT_EQ(m.skipped(), 0u);
  EXPECT_EQ(m.modules(), (std::vector<std::string>{"dbg_main", "dbg_led"}));

  // A global int, with the address the map gives its assembler name.
  const CdbSymbol* counter = Named(m, "counter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->scope, CdbSymbol::Scope::Global);
  EXPECT_EQ(counter->space, MemSpace::Data);
  EXPECT_EQ(TypeName(counter->type), "int");
  EXPECT_EQ(TypeSize(counter->type), 2u);
  ASSERT_TRUE(counter->has_address);
  EXPECT_EQ(counter->address, MapAddress(map, "_counter"));

  // The local char array of main, placed in data.
  const CdbSymbol* name = Named(m, "name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->scope, CdbSymbol::Scope::Local);
  EXPECT_EQ(name->function, "main");
  EXPECT_EQ(name->module, "dbg_main");
  EXPECT_EQ(TypeName(name->type), "unsigned char [5]");
  EXPECT_EQ(name->space, MemSpace::Data);
  ASSERT_TRUE(name->has_address);
  // A local is listed in the map under module, function, name and scope numbers instead of a plain
  // underscore name. The numbers at the end belong to the fixture's source and can change with its
  // blocks.
  EXPECT_EQ(name->address, MapAddress(map, "Ldbg_main.main$name$1_0$9"));

  // The structure: members at the offsets C gives them, and a pointer to itself.
  const CdbSymbol* pt = Named(m, "pt");
  ASSERT_TRUE(pt && pt->has_address);
  EXPECT_EQ(pt->address, MapAddress(map, "_pt"));
  EXPECT_EQ(TypeName(pt->type), "struct point");
  const CdbStruct* point = m.FindStruct("point", "dbg_main");
  ASSERT_TRUE(point);
  // There is no padding: 2 for x, 1 for y, 8 for two longs and 3 for a generic pointer make 14,
  // which also gives the offsets 0, 2, 3 and 11 below.
  EXPECT_EQ(point->size, 14u);
  std::vector<std::string> rows;
  for (const WatchChild& c : Children(pt->type, &m, pt->module))
    rows.push_back(c.name + " " + TypeName(c.type) + " @" + std::to_string(c.offset) + "+" +
                   std::to_string(c.size));
  EXPECT_EQ(rows, (std::vector<std::string>{".x int @0+2", ".y unsigned char @2+1",
                                            ".z long [2] @3+8", ".next struct point * @11+3"}));

  // Statics of a file, a float, a bit, an array in xdata.
  const CdbSymbol* last = Named(m, "last");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->scope, CdbSymbol::Scope::File);
  EXPECT_EQ(last->module, "dbg_led");
  EXPECT_EQ(TypeName(Named(m, "ratio")->type), "float");
  EXPECT_EQ(Named(m, "flag")->space, MemSpace::Bit);
  EXPECT_EQ(TypeName(Named(m, "flag")->type), "__bit");
  EXPECT_EQ(Named(m, "xbuf")->space, MemSpace::Xdata);
  EXPECT_EQ(Named(m, "xbuf")->address, MapAddress(map, "_xbuf"));

  // Functions of both modules with their code, source and locals.
  const CdbFunction* led = m.FindFunction("led_set");
  ASSERT_TRUE(led && led->has_range);
  EXPECT_EQ(led->module, "dbg_led");
  EXPECT_EQ(led->file, "dbg_led.c");
  EXPECT_EQ(led->begin, MapAddress(map, "_led_set"));
  EXPECT_EQ(m.FunctionAt(led->begin), led);
  // The end address is inclusive, so it still finds led_set.
  EXPECT_EQ(m.FunctionAt(led->end), led);
  const CdbFunction* helper = m.FindFunction("helper", "dbg_main");
  ASSERT_TRUE(helper);
  EXPECT_TRUE(helper->file_static);
  EXPECT_FALSE(helper->reentrant);
  const CdbFunction* sum = m.FindFunction("sum");
  ASSERT_TRUE(sum);
  EXPECT_TRUE(sum->reentrant);
  // params and locals hold indexes into symbols(), not the symbols themselves.
  ASSERT_EQ(sum->params.size(), 1u);
  EXPECT_EQ(m.symbols()[sum->params[0]].name, "n");
  EXPECT_EQ(m.symbols()[sum->params[0]].regs, (std::vector<std::string>{"r6", "r7"}));
  ASSERT_EQ(sum->locals.size(), 1u);
  const CdbSymbol& loc = m.symbols()[sum->locals[0]];
  EXPECT_EQ(loc.name, "loc");
  EXPECT_EQ(loc.space, MemSpace::Stack);
  EXPECT_EQ(loc.stack_offset, 1);
  const CdbFunction* outer = m.FindFunction("outer");
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->params.size(), 1u);
  EXPECT_EQ(m.symbols()[outer->params[0]].name, "v");

  // Scope: inside led_set "last" is its module's static; main's static is not seen there.
  EXPECT_EQ(m.Lookup("last", led), last);
  EXPECT_EQ(m.Lookup("file_static", led), nullptr);
  EXPECT_EQ(m.Lookup("file_static", m.FindFunction("main"))->module, "dbg_main");
  EXPECT_EQ(m.Lookup("name", m.FindFunction("main")), name);
  EXPECT_EQ(m.Lookup("name", led), nullptr);
  EXPECT_EQ(m.Lookup("counter", nullptr), counter);
  EXPECT_EQ(m.Lookup("main", nullptr), nullptr);  // a function, not a variable

  // Line records of both modules.
  size_t main_lines = 0, led_lines = 0;
  for (const CdbCLine& c : m.c_lines()) {
    // Each comparison adds 0 or 1. Only lower bounds are checked below, since the number of line
    // records depends on the code the compiler generates.
    main_lines += c.file == "dbg_main.c";
    led_lines += c.file == "dbg_led.c";
  }
  EXPECT_GT(main_lines, 10u);
  EXPECT_GE(led_lines, 4u);
  EXPECT_FALSE(m.asm_lines().empty());
  EXPECT_EQ(m.asm_lines()[0].module, "dbg_main");
}

TEST(Cdb, LargeModelPutsVariablesInXdata) {
  TempDir tmp("qw-cdb");
  BuildModules(tmp, "--model-large");
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  const std::string map = ReadFile(tmp / "dbg_main.map");
  for (const char* n : {"counter", "pt", "led_count"}) {
    const CdbSymbol* s = Named(m, n);
    ASSERT_TRUE(s) << n;
    // The large model puts variables without an explicit space into external RAM, so counter,
    // which is in Data in the test above, must now be in Xdata.
    EXPECT_EQ(s->space, MemSpace::Xdata) << n;
    ASSERT_TRUE(s->has_address) << n;
    EXPECT_EQ(s->address, MapAddress(map, std::string("_") + n)) << n;
  }
  const CdbSymbol* name = Named(m, "name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->space, MemSpace::Xdata);
}

TEST(Cdb, TypeRecords) {
  // A record gives the total size in braces, then the levels from the outside in, then the base
  // type. {12}DA2d,DA3d,SI:S is two rows of three ints: 2 * 3 * 2 = 12, and one level in 3 * 2 =
  // 6. Size and space letter take part in the name: SI:U reads unsigned long long at size 8, and
  // SB is __bit in space H but a bit-field in E. A scalar has no inner level and gives 0.
  struct Case {
    const char* record;
    const char* type;
    unsigned size;
    unsigned inner;  // size one level in
  } cases[] = {
      {"S:G$a$0_0$0({12}DA2d,DA3d,SI:S),E,0,0", "int [2][3]", 12, 6},
      {"S:G$b$0_0$0({3}DG,DG,SC:U),E,0,0", "unsigned char **", 3, 3},
      {"S:G$c$0_0$0({2}DX,SC:U),E,0,0", "unsigned char __xdata *", 2, 1},
      {"S:G$d$0_0$0({1}DP,SC:U),E,0,0", "unsigned char __pdata *", 1, 1},
      {"S:G$e$0_0$0({1}DI,SL:S),E,0,0", "long __idata *", 1, 4},
      {"S:G$f$0_0$0({2}DC,DF,SV:S),E,0,0", "void (__code *)()", 2, 0},
      {"S:G$g$0_0$0({8}SI:U),E,0,0", "unsigned long long", 8, 0},
      {"S:G$h$0_0$0({1}:S),E,0,0", "_Bool", 1, 0},
      {"S:G$i$0_0$0({1}SB0$1:U),H,0,0", "__bit", 1, 0},
      {"S:G$j$0_0$0({1}SB3$5:U),E,0,0", "unsigned int :5", 1, 0},
      {"S:G$k$0_0$0({1}SX:U),J,0,0", "__sbit", 1, 0},
      {"S:G$l$0_0$0({4}SF:S),E,0,0", "float", 4, 0},
      {"S:G$m$0_0$0({3}DA3d,DD,SC:S),E,0,0", "char __data *[3]", 3, 1},
      {"S:G$n$0_0$0({1}SC:S),E,0,0", "char", 1, 0},
  };
  for (const Case& c : cases) {
    const CdbModel m = CdbModel::Parse(c.record);
    ASSERT_EQ(m.symbols().size(), 1u) << c.record;
    const CdbType& t = m.symbols()[0].type;
    EXPECT_EQ(TypeName(t), c.type) << c.record;
    EXPECT_EQ(TypeSize(t), c.size) << c.record;
    EXPECT_EQ(TypeSize(InnerType(t)), c.inner) << c.record;
  }
  // Registers, the stack and a module name with a '$' in it.
  const CdbModel m = CdbModel::Parse(
      "M:a$b\nS:La$b.f$x$1_0$2({2}SI:S),R,0,0,[r2,r3]\nS:La$b.f$y$1_0$3({2}SI:S),B,1,-4\n"
      "F:Fa$b$f$0_0$0({2}DF,SV:S),C,0,0,1,3,2\nL:Fa$b$f$0$0:100\nL:XFa$b$f$0$0:120\n");
  EXPECT_EQ(m.skipped(), 0u);
  ASSERT_EQ(m.symbols().size(), 2u);
  // The '$' also separates the fields, so in La$b.f$x the module must come out as a$b and not end
  // at the first '$'.
  EXPECT_EQ(m.symbols()[0].module, "a$b");
  EXPECT_EQ(m.symbols()[0].regs, (std::vector<std::string>{"r2", "r3"}));
  EXPECT_EQ(m.symbols()[1].stack_offset, -4);
  const CdbFunction* f = m.FindFunction("f", "a$b");
  ASSERT_TRUE(f && f->has_range);
  EXPECT_EQ(f->begin, 0x100u);
  // L records hold hexadecimal addresses; the one with the X gives the end of the function.
  EXPECT_EQ(f->end, 0x120u);
  // The last three fields of the F record, 1,3,2, are the interrupt flag, its number and the
  // register bank.
  EXPECT_TRUE(f->interrupt);
  EXPECT_EQ(f->interrupt_number, 3);
  EXPECT_EQ(f->register_bank, 2);
  EXPECT_TRUE(f->reentrant);
  EXPECT_EQ(f->params.size(), 1u);  // x's block lies before y's
}

TEST(Cdb, HostileInputIsSkipped) {
  // Lines cut short, unknown letters, missing names and numbers out of range. The size
  // 18446744073709551617 is 2^64 + 1 and would wrap round to a plausible 1 in 64 bits; the address
  // 1FFFFFFFF needs 33 bits.
  const std::string bad[] = {
      "S:", "S:G", "S:G$x", "S:G$x$0_0$0", "S:G$x$0_0$0(", "S:G$x$0_0$0({2}SI:S)",
      "S:G$x$0_0$0({2}SI:S),E", "S:G$x$0_0$0({2}SI:S),Q,0,0", "S:G$x$0_0$0({99999999}SI:S),E,0,0",
      "S:G$x$0_0$0({18446744073709551617}SI:S),E,0,0", "S:G$x$0_0$0({2}SI:X),E,0,0",
      "S:G$x$0_0$0({2}DA99999999999d,SI:S),E,0,0", "S:G$x$0_0$0({2}DQ,SI:S),E,0,0",
      "S:G$x$0_0$0({2}SB9$99:U),E,0,0", "S:G$x$0_0$0({2}ST:S),E,0,0",
      "S:G$x$0_0$0({2}SI:S),E,0,0,[r1", "S:G$x$0_0$0({2}SI:S),E,2,0",
      "S:G$x$0_0$0({2}SI:S),E,0,99999999999", "S:Z$x$0_0$0({2}SI:S),E,0,0",
      "S:L$x$0_0$0({2}SI:S),E,0,0", "S:G$$0_0$0({2}SI:S),E,0,0", "S:G$x$a_b$0({2}SI:S),E,0,0",
      "F:G$f$0_0$0({2}SI:S),C,0,0,0,0,0", "F:Lm.f$f$0_0$0({2}DF,SI:S),C,0,0,0,0,0",
      "T:", "T:Fm$s", "T:Fm$s[", "T:Fm$s[(", "T:Fm$s[({0}S:S$x$0_0$0({2}SI:S),Z,0,0]",
      "T:Fm$s[({zz}S:S$x$0_0$0({2}SI:S),Z,0,0)]", "T:Fm$s[({0}Q:S$x$0_0$0({2}SI:S),Z,0,0)]",
      "T:m$s[]", "L:", "L:G$x$0_0$0", "L:G$x$0_0$0:", "L:G$x$0_0$0:1FFFFFFFF", "L:G$x$0_0$0:xyz",
      "L:C$f.c$0$1_0$1:10", "L:C$f.c$x$1_0$1:10", "L:C$$1$1_0$1:10", "L:A$m:10", "L:A$m$0:10",
      "L::10", "L:$:10", "M:", "Q:what", "S:G$x$0_0$0({2}" + std::string(100, ',') + "SI:S),E,0,0",
  };
  for (const std::string& line : bad) {
    const CdbModel m = CdbModel::Parse(line);
    // Exactly one skip and no content: a broken record must not leave a half-built entry behind.
    EXPECT_EQ(m.skipped(), 1u) << line;
    EXPECT_TRUE(m.symbols().empty() && m.functions().empty() && m.structs().empty() &&
                m.c_lines().empty() && m.asm_lines().empty())
        << line;
  }
  // Very long chains and deep parentheses are refused, not recursed into.
  std::string chain = "S:G$x$0_0$0({3}";
  // Each round adds one more pointer level. The ending appended below completes the record, so its
  // depth is the reason to skip it.
  for (int i = 0; i < 100000; ++i) chain += "DG,";
  EXPECT_EQ(CdbModel::Parse(chain + "SC:U),E,0,0").skipped(), 1u);
  EXPECT_EQ(CdbModel::Parse("T:Fm$s[" + std::string(100000, '(') + "]").skipped(), 1u);

  // A real file cut short at every length, and with every line's characters changed,
  // reads without harm (the sanitizers watch).
  TempDir tmp("qw-cdb");
  BuildModules(tmp);
  std::string cdb = ReadFile(tmp / "dbg_main.cdb");
  // The limit bounds the work, since each round parses the text anew: at most 858 cuts and 2000
  // changed copies.
  const size_t keep = std::min<size_t>(cdb.size(), 6000);
  std::string part = cdb.substr(0, keep);
  // The result is dropped; only a crash or a sanitizer report can fail this loop.
  for (size_t n = 0; n < part.size(); n += 7) CdbModel::Parse(part.substr(0, n));
  const char repl[] = {'$', '(', ')', '{', '}', ',', ':', '[', ']', '0', '9', 'Z', '\0', '\n'};
  for (size_t i = 0; i < part.size(); i += 3) {
    std::string t = part;
    // As 3 and 14 have no common factor, the index runs through all 14 replacements every 42
    // characters. A NUL stays inside the string, and a newline splits a record in two.
    t[i] = repl[i % sizeof repl];
    const CdbModel m = CdbModel::Parse(t);
    // A changed record may still parse, so walking its type must do no harm either.
    for (const CdbSymbol& s : m.symbols()) TypeName(s.type);
  }
}
