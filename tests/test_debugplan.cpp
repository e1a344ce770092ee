// The debugger's plans and views without a simulator: which addresses and which stack
// depth end each kind of step, the disassembly gathered in pieces, the image's code,
// the rows a watch shows (pointer targets, arrays, structures, bytes still to read), the
// parameter names of a C function's head, and the watches kept per image.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/debugprogram.h"
#include "core/disassembly.h"
#include "core/intelhex.h"
#include "core/stepplan.h"
#include "core/watcheval.h"
#include "services/settings.h"
#include "support/gui.h"
#include "workspace/watchstore.h"

namespace {

// Two C functions: f (lines 1-3, 0x10-0x1F) and g (lines 5-6, 0x20-0x2F).
const char kLines[] =
    "L:C$m.c$1$1_0$1:10\nL:C$m.c$2$1_0$1:12\nL:C$m.c$3$1_0$1:18\nL:G$f$0$0:10\nL:XG$f$0$0:1F\n"
    "L:C$m.c$5$1_0$2:20\nL:C$m.c$6$1_0$2:24\nL:G$g$0$0:20\nL:XG$g$0$0:2F\n";

std::string Stops(const RunGoal& g) {
  if (g.single) return "single";
  std::string s;
  char b[16];
  for (unsigned a : g.stops) {
    snprintf(b, sizeof b, "%s%X", s.empty() ? "" : " ", a);
    s += b;
  }
  static const char* const kDepth[] = {"any", "not deeper", "shallower"};
  return s + " / " + kDepth[g.depth];
}

CallFrame Frame(unsigned pc) {
  CallFrame f;
  f.pc = pc;
  return f;
}

// An LCALL at 0x40, an ACALL at 0x50, a NOP everywhere else.
int Code(unsigned a) { return a == 0x40 ? 0x12 : a == 0x50 ? 0x31 : 0x00; }

}  // namespace

TEST(StepPlan, WhereEachStepEnds) {
  const ImageLines c = ImageLinesFromCdb(kLines, "/d");
  const ImageLines none;
  struct Case {
    const char* what;
    StepKind kind;
    const ImageLines* lines;
    unsigned pc;
    bool function;                 // the function f is known at the PC
    std::vector<unsigned> chain;   // the PC, then return addresses
    std::vector<unsigned> target;  // ToLine
    std::string want;              // the stops and depth, or the refusal
  } cases[] = {
      {"C into: every other line", StepKind::Into, &c, 0x12, true, {0x12}, {}, "10 18 20 24 / any"},
      {"C over: this function's lines and where it returns to", StepKind::Over, &c, 0x12, true,
       {0x12, 0x27}, {}, "10 18 27 / not deeper"},
      {"C over without a return address: every other line", StepKind::Over, &c, 0x12, true, {0x12},
       {}, "10 18 20 24 / not deeper"},
      {"C over from start-up code: any line", StepKind::Over, &c, 0x05, false, {0x05}, {},
       "10 12 18 20 24 / any"},
      {"out: back where the call returns", StepKind::Out, &c, 0x24, true, {0x24, 0x1A}, {},
       "1A / shallower"},
      {"out of a function nobody called", StepKind::Out, &c, 0x24, true, {0x24}, {},
       "Rücksprung geht nicht: auf dem Stapel liegt keine Rückkehradresse eines Aufrufs."},
      {"to a line", StepKind::ToLine, &c, 0x12, true, {0x12}, {0x24}, "24 / any"},
      {"to a line without code", StepKind::ToLine, &c, 0x12, true, {0x12}, {},
       "In dieser Zeile und danach steht kein Code."},
      {"assembler into", StepKind::Into, &none, 0x40, false, {0x40}, {}, "single"},
      {"assembler over an LCALL", StepKind::Over, &none, 0x40, false, {0x40}, {}, "43 / not deeper"},
      {"assembler over an ACALL", StepKind::Over, &none, 0x50, false, {0x50}, {}, "52 / not deeper"},
      {"assembler over anything else", StepKind::Over, &none, 0x41, false, {0x41}, {}, "single"},
      {"no lines at all: to a line", StepKind::ToLine, nullptr, 0x41, false, {0x41}, {0x60}, "60 / any"},
  };
  for (const Case& k : cases) {
    StepContext ctx;
    ctx.lines = k.lines;
    ctx.pc = k.pc;
    ctx.sp = 0x40;
    ctx.code = Code;
    for (unsigned a : k.chain) ctx.chain.push_back(Frame(a));
    ctx.has_function = k.function;
    ctx.function_begin = 0x10;
    ctx.function_end = 0x1F;
    ctx.line_addrs = k.target;
    RunGoal g;
    std::string refusal;
    const bool ok = PlanStep(k.kind, ctx, &g, &refusal);
    EXPECT_EQ(ok ? Stops(g) : refusal, k.want) << k.what;
    if (ok) {
      EXPECT_EQ(g.sp, 0x40u) << k.what;
    }
  }

  RunGoal g;
  g.sp = 0x40;
  struct Depth {
    RunGoal::Depth depth;
    unsigned sp;
    bool ends;
  } depths[] = {{RunGoal::Any, 0x50, true},        {RunGoal::NotDeeper, 0x40, true},
                {RunGoal::NotDeeper, 0x41, false}, {RunGoal::NotDeeper, 0x3E, true},
                {RunGoal::Shallower, 0x40, false}, {RunGoal::Shallower, 0x3E, true}};
  for (const Depth& d : depths) {
    g.depth = d.depth;
    EXPECT_EQ(g.DeepEnough(d.sp), d.ends) << d.depth << " at " << d.sp;
  }

  // A breakpoint on a line without code goes to the next line with code of its file.
  struct Next {
    const char* file;
    int line, want;
  } next[] = {{"/d/m.c", 2, 2}, {"/d/m.c", 4, 5}, {"/d/m.c", 7, 0}, {"/d/other.c", 1, 0}};
  for (const Next& n : next) EXPECT_EQ(NextLineWithCode(c, n.file, n.line), n.want) << n.file << ":" << n.line;
}

TEST(DebugCode, ImageBytesAndTheDisassemblyInPieces) {
  // Records out of order, overlapping and touching: the runs come out apart and rising.
  const HexCheck hex = CheckIntelHex(
      ":0300100001020300\n"        // 0x10-0x12 (checksum checked below)
      ":00000001FF\n");
  EXPECT_NE(hex.error, "");  // a wrong checksum is refused
  CodeImage code;
  const unsigned char a[] = {1, 2, 3}, b[] = {9, 9}, c[] = {7};
  code.Put(0x10, a, 3);
  code.Put(0x20, b, 2);
  code.Put(0x13, c, 1);  // touches the first run
  code.Put(0x11, b, 1);  // over it
  ASSERT_EQ(code.runs().size(), 2u);
  EXPECT_EQ(code.runs()[0].begin, 0x10u);
  EXPECT_EQ(code.runs()[0].bytes, (std::vector<unsigned char>{1, 9, 3, 7}));
  EXPECT_EQ(code.At(0x0F), -1);
  EXPECT_EQ(code.At(0x13), 7);
  EXPECT_EQ(code.At(0x21), 9);
  EXPECT_EQ(code.At(0x22), -1);
  // An image read whole: every record's bytes.
  const HexCheck sound = CheckIntelHex(":03000000020030CB\n:0100300022AD\n:00000001FF\n");
  ASSERT_EQ(sound.error, "");
  EXPECT_EQ(sound.code.At(0x0000), 0x02);
  EXPECT_EQ(sound.code.At(0x0030), 0x22);
  EXPECT_EQ(sound.code.runs().size(), 2u);
  EXPECT_EQ(StackStartFromCode(sound.code), 8u);
  const unsigned char mov_sp[] = {0x75, 0x81, 0x3F};
  CodeImage with_sp;
  with_sp.Put(0x100, mov_sp, 3);
  EXPECT_EQ(StackStartFromCode(with_sp), 0x40u);

  // Pieces: cut at the known starts, short ones joined, none longer than the most.
  CodeImage big;
  std::vector<unsigned char> bytes(0x300, 0);
  big.Put(0x0000, bytes.data(), bytes.size());
  big.Put(0x1000, bytes.data(), 0x10);
  using Pieces = std::vector<std::pair<unsigned, unsigned>>;
  EXPECT_EQ(DisassemblyPieces(big, {0x80, 0x84, 0x200}, 16, 0x100),
            (Pieces{{0x0000, 0x007F}, {0x0080, 0x017F}, {0x0180, 0x01FF}, {0x0200, 0x02FF},
                    {0x1000, 0x100F}}));

  // Rows replace the ones they overlap only from the PC on; a piece that began inside
  // another's last instruction leaves it be.
  const std::string dc =
      "0x0100    <.func$1>:\n"
      "0x0100    75 82 00 MOV    0x82 <DPL>,#0x00\n"
      "0x0103  ? 22       RET\n"
      "0x0104  ? 12 01 00 LCALL  0x0100\n";
  Disassembly d;
  d.Add(ParseDisassembly(dc), false);
  EXPECT_TRUE(d.Has(0x0103));
  d.Add(ParseDisassembly("0x0101  ? 82 00    ANL    C,0x00\n0x0103  ? 22       RET\n"), false);
  EXPECT_TRUE(d.Has(0x0100));
  EXPECT_FALSE(d.Has(0x0101));
  std::vector<const DisasmRow*> around = d.Around(0x0103, 1, 5);
  ASSERT_EQ(around.size(), 3u);
  EXPECT_EQ(around[0]->addr, 0x0100u);
  EXPECT_EQ(around[0]->label, "<.func$1>");
  EXPECT_EQ(around[2]->text, "LCALL  0x0100");
  // A PC inside a row: only the rows before it, until it is disassembled from there.
  EXPECT_EQ(d.Around(0x0101, 2, 5).size(), 1u);
  d.Add(ParseDisassembly("0x0101  ? 82 00    ANL    C,0x00\n"), true);
  EXPECT_FALSE(d.Has(0x0100));
  EXPECT_TRUE(d.Has(0x0101));
  EXPECT_TRUE(d.Has(0x0103));
}

TEST(DebugWatchRows, PointersArraysStructuresAndBytesToRead) {
  const CdbModel m = CdbModel::Parse(
      "M:m\n"
      "S:G$p$0_0$0({1}DI,SC:U),E,0,0\n"
      "S:G$gp$0_0$0({3}DG,SI:S),E,0,0\n"
      "S:G$name$0_0$0({5}DA5d,SC:U),E,0,0\n"
      "S:G$big$0_0$0({300}DA300d,SC:U),E,0,0\n"
      "S:G$pt$0_0$0({3}STp:S),E,0,0\n"
      "T:Fm$p[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$y$0_0$0({1}SC:U),Z,0,0)]\n"
      "L:G$p$0_0$0:30\nL:G$gp$0_0$0:31\nL:G$name$0_0$0:34\nL:G$big$0_0$0:40\nL:G$pt$0_0$0:39\n");
  StopMemory mem;
  std::vector<unsigned char> iram(256, 0);
  iram[0x30] = 0x50;                                      // p -> i:0x50
  iram[0x50] = 0x41;                                      // *p = 'A'
  iram[0x31] = 0x00, iram[0x32] = 0x10, iram[0x33] = 0x00;  // gp -> x:0x1000
  iram[0x34] = 'h', iram[0x35] = 'i', iram[0x36] = 0;     // name
  iram[0x39] = 0xFE, iram[0x3A] = 0xFF, iram[0x3B] = 7;   // pt = {-2, 7}
  mem.Add({MemSpace::Idata, 0, iram});

  WatchScope scope;
  scope.cdb = &m;
  std::set<std::string> toggled;
  WatchLayout layout;
  layout.cdb = &m;
  layout.toggled = &toggled;
  auto rows = [&](const std::string& expr, std::vector<ByteRef>* needed) {
    WatchTarget t;
    std::string error;
    EXPECT_TRUE(ParseWatch(expr, scope, &t, &error)) << error;
    std::vector<WatchRow> out;
    AddWatchRows(t, expr, "W:" + expr, WatchFrame(), mem, layout, 0, &out, needed);
    std::vector<std::string> text;
    for (const WatchRow& r : out)
      text.push_back(std::string(static_cast<size_t>(r.depth), ' ') + (r.expandable ? (r.expanded ? "-" : "+") : "") +
                     r.name + " | " + r.type + " | " + (r.note.empty() ? r.hex + " " + r.dec : r.note));
    return text;
  };
  using Rows = std::vector<std::string>;
  std::vector<ByteRef> needed;
  // A pointer shows its target at once; closed, only itself.
  EXPECT_EQ(rows("p", &needed), (Rows{"-p | unsigned char __idata * | i:0x50 i:80", " *p | unsigned char | 0x41 65 'A'"}));
  toggled.insert("W:p");
  EXPECT_EQ(rows("p", &needed), (Rows{"+p | unsigned char __idata * | i:0x50 i:80"}));
  // The target of a generic pointer into the external RAM is not read yet: it says so,
  // and names the bytes to read.
  needed.clear();
  EXPECT_EQ(rows("gp", &needed),
            (Rows{"-gp | int * | x:0x1000 x:4096", " *gp | int | (nicht gelesen)"}));
  std::vector<MemRange> ranges = RangesOf(needed, 16);
  EXPECT_EQ(ranges.back(), (MemRange{MemSpace::Xdata, 0x1000, 0x1001}));
  mem.Add({MemSpace::Xdata, 0x1000, {0xFD, 0xFF}});
  EXPECT_EQ(rows("gp", nullptr), (Rows{"-gp | int * | x:0x1000 x:4096", " *gp | int | 0xFFFD -3"}));
  // An array of char reads as its text; open, its elements.
  EXPECT_EQ(rows("name", nullptr), (Rows{"+name | unsigned char [5] |  \"hi\""}));
  toggled.insert("W:name");
  EXPECT_EQ(rows("name", nullptr).size(), 6u);
  EXPECT_EQ(rows("name", nullptr)[2], " [1] | unsigned char | 0x69 105 'i'");
  // A structure opens into its members; a long array shows its first rows and a note.
  toggled.insert("W:pt");
  EXPECT_EQ(rows("pt", nullptr),
            (Rows{"-pt | struct p |  ", " .x | int | 0xFFFE -2", " .y | unsigned char | 0x07 7"}));
  toggled.insert("W:big");
  layout.max_children = 4;
  const Rows long_rows = rows("big", nullptr);
  ASSERT_EQ(long_rows.size(), 6u);
  EXPECT_EQ(long_rows.back(), " … |  | 296 weitere Elemente");

  // Ranges: places of one space close together are read as one.
  EXPECT_EQ(RangesOf({{MemSpace::Xdata, 0x10}, {MemSpace::Xdata, 0x20}, {MemSpace::Pdata, 0x12},
                      {MemSpace::Xdata, 0x100}, {MemSpace::Code, 5}},
                     16),
            (std::vector<MemRange>{{MemSpace::Xdata, 0x10, 0x20},
                                   {MemSpace::Xdata, 0x100, 0x100},
                                   {MemSpace::Code, 5, 5}}));
}

TEST(DebugWatchRows, ParameterNamesOfAFunctionHead) {
  struct Case {
    const char* head;
    std::vector<std::string> names;
  } cases[] = {
      {"void led_set(unsigned char v) {", {"v"}},
      {"static int helper(int a, char b) { return a + b; }", {"a", "b"}},
      {"void main(void)", {}},
      {"int f(char __xdata *p, int n[3], long (*cb)(int), struct point q)", {"p", "n", "cb", "q"}},
      {"int g()", {}},
      {"int h(int", {}},
      {"no function here", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParameterNames(c.head), c.names) << c.head;
}

TEST(DebugWatchStore, WatchesKeptPerImageInValuesNotGroupNames) {
  TempDir tmp("qw-watchstore");
  SettingsStore store;
  store.SetFolder(tmp.path());
  const std::string a = "/p/a b/[x]/prog.ihx", b = "/q/prog.ihx";
  EXPECT_TRUE(SaveWatches(store, a, {"counter", "pt.x", "i:0x30"}));
  EXPECT_TRUE(SaveWatches(store, b, {"x:0x1000:w"}));
  EXPECT_EQ(LoadWatches(store, a), (std::vector<std::string>{"counter", "pt.x", "i:0x30"}));
  EXPECT_EQ(LoadWatches(store, b), (std::vector<std::string>{"x:0x1000:w"}));
  EXPECT_TRUE(LoadWatches(store, "/other.ihx").empty());
  // The file holds one group for all images; no path names a group.
  const std::string file = ReadFile(store.FilePath());
  EXPECT_NE(file.find("[./debug-watches]"), std::string::npos) << file;
  EXPECT_EQ(file.find("[./p"), std::string::npos) << file;
  // An empty list drops the image; the images used last are kept, the oldest go.
  EXPECT_TRUE(SaveWatches(store, a, {}));
  EXPECT_TRUE(LoadWatches(store, a).empty());
  for (size_t i = 0; i < kMaxWatchImages + 3; ++i)
    SaveWatches(store, "/img" + std::to_string(i) + ".ihx", {"w" + std::to_string(i)});
  EXPECT_TRUE(LoadWatches(store, b).empty());
  EXPECT_TRUE(LoadWatches(store, "/img0.ihx").empty());
  EXPECT_EQ(LoadWatches(store, "/img22.ihx"), std::vector<std::string>{"w22"});
}
