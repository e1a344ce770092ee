// The debugger's foundation on real stops: the lines of every module of an image built by
// a makefile (and of assembler modules linked together), and at a breakpoint inside a
// nested call into the other module the call chain, the watches and the memory that
// changed, all read from s51's own answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/callstack.h"
#include "core/cdb.h"
#include "core/cmdline.h"
#include "core/cycletime.h"
#include "core/imagelines.h"
#include "core/memspace.h"
#include "core/s51dump.h"
#include "core/s51reply.h"
#include "core/watchexpr.h"
#include "support/debugfix.h"
#include "support/s51.h"

namespace {

// At least four digits with leading zeros, so 0x36 becomes "0x0036" in a "break" command. Sixteen
// bytes are enough for a 32-bit value: "0x", eight digits and the terminator.
std::string Hex(unsigned v) {
  char b[16];
  snprintf(b, sizeof b, "0x%04x", v);
  return b;
}

// The memories read at one stop.
struct Stop {
  // Filled by two parsers in turn, ParseRegisters and ParseStatus, each adding its part to the
  // same object.
  CpuState cpu;
  // iram, xram and code are indexed by address. sfr begins at 0x80, so its index is the address
  // less 0x80.
  std::vector<unsigned char> iram, sfr, xram, code;

  // The commands that read them, to follow a "run".
  static std::vector<std::string> Commands(unsigned code_end) {
    // Read() takes the answers by position, so the order here and there must match. The tests also
    // count on six commands per stop: an added one shifts the start indices 9 and the step of 7
    // they pass to Read().
    return {"info registers", "state", DumpCommand(MemSpace::Idata, 0, 0xFF),
            DumpCommand(MemSpace::Sfr, 0x80, 0xFF), DumpCommand(MemSpace::Xdata, 0, 0xFF),
            DumpCommand(MemSpace::Code, 0, code_end)};
  }
  // From the answers to Commands(), starting at r[at].
  void Read(const std::vector<std::string>& r, size_t at, unsigned code_end) {
    // Needs six answers from r[at] on. The checks are EXPECTs, so a bad answer is reported with
    // its text and the remaining ones are still parsed.
    EXPECT_TRUE(ParseRegisters(r[at], &cpu)) << r[at];
    EXPECT_TRUE(ParseStatus(r[at + 1], &cpu)) << r[at + 1];
    iram = ParseDump(r[at + 2], 0, 0xFF);
    sfr = ParseDump(r[at + 3], 0x80, 0xFF);
    xram = ParseDump(r[at + 4], 0, 0xFF);
    code = ParseDump(r[at + 5], 0, code_end);
    EXPECT_EQ(iram.size(), 256u);
    EXPECT_EQ(sfr.size(), 128u);
    EXPECT_EQ(xram.size(), 256u);
    // code_end is the last address read, not the length: 0x7FF must give 2048 bytes.
    EXPECT_EQ(code.size(), code_end + 1);
  }
  // The reader keeps a pointer to this Stop, so the Stop must outlive it. Addresses past the
  // dumped code give -1 rather than a byte.
  CodeReader Code() const {
    return [this](unsigned a) { return a < code.size() ? static_cast<int>(code[a]) : -1; };
  }
  // One byte as it was at this stop, or -1 for a space that was not dumped or an address outside
  // its dump.
  int Byte(const ByteRef& b) const {
    const std::vector<unsigned char>* mem = nullptr;
    unsigned a = b.address;
    switch (b.space) {
      case MemSpace::Idata: mem = &iram; break;
      // SFR 0x90 is found at index 0x10. An address below 0x80 wraps round to a huge unsigned
      // number, which the size check below turns into -1.
      case MemSpace::Sfr: mem = &sfr; a -= 0x80; break;
      case MemSpace::Xdata: mem = &xram; break;
      case MemSpace::Code: mem = &code; break;
      default: return -1;
    }
    return a < mem->size() ? (*mem)[a] : -1;
  }
  // The decimal text of a watch, or the German reason it has none.
  std::string Watch(const std::string& expr, const WatchScope& scope, unsigned bp = 0) const {
    // Three steps: the expression is resolved in the scope, the target is turned into byte
    // references using the register bank and bp, and the bytes fetched from this stop are
    // formatted. The first two can fail, and their message is returned in place of a value, so one
    // table can expect either.
    WatchTarget t;
    std::string error;
    if (!ParseWatch(expr, scope, &t, &error)) return error;
    WatchFrame frame;
    frame.bank = cpu.Bank();
    frame.bp = bp;
    std::vector<ByteRef> refs;
    if (!TargetBytes(t, frame, &refs, &error)) return error;
    std::vector<unsigned char> bytes;
    for (const ByteRef& b : refs) bytes.push_back(static_cast<unsigned char>(Byte(b)));
    return FormatValue(t.type, bytes).dec;
  }
};

// Gives "function file:line" with the temporary directory cut off, so that expectations do not
// depend on its name. The '/' belongs to the comparison: without it a directory that merely starts
// with the same letters would match too. A file elsewhere keeps its full path.
std::string Frame(const CallFrame& f, const std::string& dir) {
  std::string file = f.line.file;
  if (file.compare(0, dir.size() + 1, dir + "/") == 0) file = file.substr(dir.size() + 1);
  return f.function + " " + file + ":" + std::to_string(f.line.line);
}

}  // namespace

// Checks the line table in both directions, from a line to its addresses and back, for each of the
// two modules, and compares one address with the function's range in the CDB data.
TEST(ImageLines, BothModulesOfTheMakefileImage) {
  TempDir tmp("qw-lines");
  BuildModules(tmp);
  EXPECT_EQ(ImageModules(tmp.path(), "dbg_main"),
            (std::vector<std::string>{tmp / "dbg_main", tmp / "dbg_led"}));
  const ImageLines lines = LoadImageLines(tmp.path(), "dbg_main");
  EXPECT_EQ(lines.files(), (std::vector<std::string>{tmp / "dbg_main.c", tmp / "dbg_led.c"}));

  const int led_first = MarkerLine("dbg_led.c", "@led-first");
  const std::vector<unsigned> led = lines.AddressesOf(tmp / "dbg_led.c", led_first);
  // led[0] is used from here on, so the test must stop if the line has no address. More than one
  // would also be wrong for this statement.
  ASSERT_EQ(led.size(), 1u);
  EXPECT_EQ(lines.LineAt(led[0]), (SourceLine{tmp / "dbg_led.c", led_first}));
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  EXPECT_TRUE(m.FindFunction("led_set")->Contains(led[0]));
  // The map of one file, as the debugger had it, knows nothing of the other module.
  EXPECT_EQ(MapFromCdb(ReadFile(tmp / "dbg_main.cdb"), "dbg_main.c").LineAt(led[0]), 0);

  const int call_outer = MarkerLine("dbg_main.c", "@call-outer");
  const std::vector<unsigned> main_addrs = lines.AddressesOf(tmp / "dbg_main.c", call_outer);
  ASSERT_FALSE(main_addrs.empty());
  EXPECT_EQ(lines.LineAt(main_addrs[0]).file, tmp / "dbg_main.c");
  const std::vector<unsigned> starts = lines.LineStarts();
  // binary_search only works on a sorted range, so this relies on LineStarts() being in ascending
  // order as well as on the address being there.
  EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), led[0]));
  EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), main_addrs[0]));
  EXPECT_TRUE(lines.AddressesOf(tmp / "dbg_led.c", 1).empty());      // a comment
  EXPECT_TRUE(lines.AddressesOf(tmp / "other.c", led_first).empty());  // not of the image
  EXPECT_TRUE(lines.MapOf(tmp / "dbg_led.c")->by_statement());
}

TEST(ImageLines, AssemblerModulesLinkedTogether) {
  TempDir tmp("qw-lines");
  WriteFile(tmp / "first.asm",
            "\t.area\tHOME\t(ABS,CODE)\n\t.org\t0\n\tljmp\tstart\n\t.area\tCSEG\t(CODE)\n"
            "\t.globl\tblink\nstart:\tmov\tsp,#0x30\nagain:\tlcall\tblink\n\tsjmp\tagain\n");
  WriteFile(tmp / "second.asm",
            "; the called module\n\t.area\tCSEG\t(CODE)\n\t.globl\tblink\nblink:\n\tcpl\tP1.0\n"
            "\tret\n");
  // With -u the linker writes each listing again as .rst with the final addresses, which the
  // assembler alone cannot know for a relocatable area. The commands are joined with && so that
  // any failing step makes the status nonzero.
  const std::string cmd = "sdas8051 -plosgff first.asm && sdas8051 -plosgff second.asm && "
                          "sdld -i -u -m both first second";
  ASSERT_EQ(system(("cd " + ShellQuote(tmp.path()) + " && (" + cmd + ") >/dev/null 2>&1").c_str()), 0);
  const ImageLines lines = LoadImageLines(tmp.path(), "both");
  ASSERT_EQ(lines.files(), (std::vector<std::string>{tmp / "first.asm", tmp / "second.asm"}));
  const std::vector<unsigned> cpl = lines.AddressesOf(tmp / "second.asm", 5);
  ASSERT_EQ(cpl.size(), 1u);
  // The LJMP at address 0 is three bytes long and fills 0 to 2.
  EXPECT_GT(cpl[0], 3u);  // placed after the first module's code
  EXPECT_EQ(lines.LineAt(cpl[0]), (SourceLine{tmp / "second.asm", 5}));
  EXPECT_EQ(lines.LineAt(0), (SourceLine{tmp / "first.asm", 3}));
  EXPECT_FALSE(lines.MapOf(tmp / "second.asm")->by_statement());
}

// One run of s51 supplies both stops. All commands are sent together and the answers are taken
// apart afterwards, so nothing here can react to the first stop before the second is made.
TEST(DebugStop, NestedCallIntoTheOtherModule) {
  TempDir tmp("qw-stop");
  const std::string image = BuildModules(tmp);
  const ImageLines lines = LoadImageLines(tmp.path(), "dbg_main");
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  const std::string map = ReadFile(tmp / "dbg_main.map");
  AsmSymbols syms;
  syms.AddMap(map);
  for (const char* rst : {"dbg_main.rst", "dbg_led.rst"}) syms.AddListing(ReadFile(tmp / rst));
  const int led_first = MarkerLine("dbg_led.c", "@led-first");
  const std::vector<unsigned> bp = lines.AddressesOf(tmp / "dbg_led.c", led_first);
  ASSERT_EQ(bp.size(), 1u);
  // Last code address dumped at each stop. Call instructions above it would be read as -1 through
  // Code().
  const unsigned code_end = 0x7FF;

  // Two stops at the breakpoint: the first call from main through outer, then the one
  // from the loop at main's end.
  std::vector<std::string> cmds = {"break " + Hex(bp[0]), "run"};
  for (const std::string& c : Stop::Commands(code_end)) cmds.push_back(c);
  cmds.push_back("run");
  for (const std::string& c : Stop::Commands(code_end)) cmds.push_back(c);
  std::string output;
  const std::vector<std::string> r = S51Replies(image, cmds, &output);
  Stop first, second;
  // Answer 0 belongs to "break" and 1 to "run", so the first stop is in 2 to 7. Answer 8 is the
  // second "run", and the second stop is in 9 to 14.
  first.Read(r, 2, code_end);
  second.Read(r, 9, code_end);
  // Without a stop at the right place all later values would be meaningless, so the test ends here
  // and prints what s51 said.
  ASSERT_EQ(first.cpu.pc, bp[0]) << output;
  ASSERT_EQ(second.cpu.pc, bp[0]) << output;

  // The chain of calls, mapped to functions and the lines of the calls.
  const int stack_start = StackStartFromMap(map);
  // The stack has to begin above the four register banks, which take up 0x00 to 0x1F.
  ASSERT_GT(stack_start, 0x20);
  const FunctionIndex functions = FunctionIndex::FromCdb(m);
  // The innermost frame comes first. Its line is the one at the PC, while the outer frames show
  // the line of the call they are waiting in.
  const std::vector<CallFrame> chain =
      CallChain(first.iram, static_cast<unsigned>(stack_start), first.cpu.sp, first.cpu.pc,
                functions, &lines, first.Code());
  std::vector<std::string> got;
  for (const CallFrame& f : chain) got.push_back(Frame(f, tmp.path()));
  const std::string call_led = std::to_string(MarkerLine("dbg_main.c", "@call-led"));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "led_set dbg_led.c:" + std::to_string(led_first),
                     "outer dbg_main.c:" + call_led,
                     "main dbg_main.c:" + std::to_string(MarkerLine("dbg_main.c", "@call-outer"))}))
      << output;
  ASSERT_EQ(chain.size(), 3u);
  // An LCALL is three bytes long, so a call at 0x0100 returns to 0x0103. pc is the return address
  // and call the address of the instruction itself.
  EXPECT_EQ(chain[1].pc, chain[1].call + 3u);  // after an LCALL
  // The return addresses lie on the stack, which grew by them.
  for (size_t i = 1; i < chain.size(); ++i) {
    // The loop starts at 1 because frame 0 comes from the PC and not from a return address on the
    // stack.
    const IramUse use = ClassifyIram(static_cast<unsigned>(chain[i].slot),
                                     static_cast<unsigned>(stack_start), first.cpu.sp,
                                     first.cpu.Bank());
    EXPECT_TRUE(use.stack);
  }
  // The 8051's SP points at the last byte pushed, so the byte just above it is no longer part of
  // the stack.
  EXPECT_FALSE(ClassifyIram(first.cpu.sp + 1, static_cast<unsigned>(stack_start), first.cpu.sp, 0).stack);

  // The second stop: the same callee, reached from main's loop.
  const std::vector<CallFrame> again =
      CallChain(second.iram, static_cast<unsigned>(stack_start), second.cpu.sp, second.cpu.pc,
                functions, &lines, second.Code());
  ASSERT_EQ(again.size(), 3u);
  // Only the outermost line is compared: main now waits in the loop and no longer at the first
  // call.
  EXPECT_EQ(Frame(again[2], tmp.path()),
            "main dbg_main.c:" + std::to_string(MarkerLine("dbg_main.c", "while (1)")));

  // Watches, seen from inside led_set: globals, the structure, a static of that module.
  WatchScope scope;
  scope.cdb = &m;
  scope.symbols = &syms;
  // The PC decides which names are visible. It lies in led_set here, so main's name and
  // file_static are expected to be refused.
  scope.pc = first.cpu.pc;
  // pt.next points back to pt itself, so its expected text is this address in decimal behind "i:".
  const unsigned pt = m.Lookup("pt", nullptr)->address;
  struct Case {
    const char* expr;
    std::string at_first, at_second;
  } cases[] = {
      {"counter", "5", "9"},
      {"pt.x", "10", "10"},
      {"pt.y", "7", "7"},
      {"pt.next", "i:" + std::to_string(pt), "i:" + std::to_string(pt)},
      {"ratio", "1.5", "1.5"},
      {"last", "0", "97 'a'"},
      {"led_count", "0", "1"},
      {"flag", "0", "1"},
      {"xbuf[0]", "", "7"},
      {"name", "'name' ist an dieser Stelle nicht sichtbar.",
       "'name' ist an dieser Stelle nicht sichtbar."},
      {"file_static", "'file_static' ist an dieser Stelle nicht sichtbar.",
       "'file_static' ist an dieser Stelle nicht sichtbar."},
      {"nowhere", "'nowhere' ist weder eine C-Variable noch ein Assembler-Symbol.",
       "'nowhere' ist weder eine C-Variable noch ein Assembler-Symbol."},
  };
  for (const Case& c : cases) {
    // An empty at_first means that the value at the first stop is not checked, as for xbuf[0].
    if (!c.at_first.empty()) {
      EXPECT_EQ(first.Watch(c.expr, scope), c.at_first) << c.expr;
    }
    EXPECT_EQ(second.Watch(c.expr, scope), c.at_second) << c.expr;
  }
  // main's local array, from inside main (the return address into main).
  scope.pc = chain[2].pc;
  // The same memory as before, but with the scope moved into main the array that was refused above
  // can be read.
  EXPECT_EQ(first.Watch("name[0]", scope), "97 'a'");
  EXPECT_EQ(first.Watch("name[1]", scope), "5");

  // What changed between the stops: counter, last, led_count among the bytes.
  const std::vector<unsigned> changed = ChangedSince(MemSnapshot{MemSpace::Idata, 0, first.iram},
                                                     MemSnapshot{MemSpace::Idata, 0, second.iram});
  // The lookup is made from within led_set, so that names local to it are found as well. Both
  // snapshots start at 0, so the changed addresses compare directly with those of the symbols.
  for (const char* n : {"counter", "last", "led_count"}) {
    const CdbSymbol* s = m.Lookup(n, m.FindFunction("led_set"));
    ASSERT_TRUE(s && s->has_address) << n;
    EXPECT_TRUE(std::find(changed.begin(), changed.end(), s->address) != changed.end()) << n;
  }
  // A counter-check: pt.x is 10 at both stops, so pt's first byte must not be listed.
  EXPECT_TRUE(std::find(changed.begin(), changed.end(), pt) == changed.end());

  // The time s51 reports equals the clocks at its frequency.
  const std::string& state = r[3];
  const size_t at = state.find("Total time since last reset=");
  ASSERT_NE(at, std::string::npos) << state;
  // 28 is the length of the text searched for, so atof starts right behind the '='.
  const double seconds = atof(state.c_str() + at + 28);
  // At 11059200 Hz that many clocks make one second. The tolerance is relative, one millionth of
  // the time, to allow for the rounding in the printed number.
  EXPECT_NEAR(SecondsOfClocks(first.cpu.clocks, 11059200), seconds, seconds * 1e-6) << state;
}

TEST(DebugStop, AssemblerCallChainAndDataAreas) {
  TempDir tmp("qw-stop");
  const std::string image = BuildAsmData(tmp);
  AsmSymbols syms;
  syms.AddListing(ReadFile(tmp / "dbg_data.rst"));
  const AsmSymbol* buf = syms.Find("buf");
  ASSERT_TRUE(buf);
  EXPECT_EQ(buf->space, MemSpace::Data);
  EXPECT_EQ(buf->size, 8u);
  EXPECT_EQ(syms.Find("xtab")->space, MemSpace::Xdata);
  EXPECT_EQ(syms.Find("xtab")->size, 16u);
  EXPECT_EQ(syms.Find("flagbit")->space, MemSpace::Bit);
  const ImageLines lines = LoadImageLines(tmp.path(), "dbg_data");
  const unsigned sub2 = syms.Find("sub2")->address;
  const unsigned code_end = 0x26;

  // Two runs, so the memories are read at the second arrival in sub2. The answers 0 to 2 belong to
  // "break" and the runs, and Read() therefore starts at 3.
  std::vector<std::string> cmds = {"break " + Hex(sub2), "run", "run"};
  for (const std::string& c : Stop::Commands(code_end)) cmds.push_back(c);
  std::string output;
  const std::vector<std::string> r = S51Replies(image, cmds, &output);
  Stop s;
  s.Read(r, 3, code_end);
  ASSERT_EQ(s.cpu.pc, sub2) << output;

  // There is no CDB data for an assembler program, so the functions are taken from its labels.
  // That is why the outermost frame is called "loop".
  const std::vector<CallFrame> chain = CallChain(s.iram, 0x41, s.cpu.sp, s.cpu.pc,
                                                 FunctionIndex::FromLabels(syms), &lines, s.Code());
  std::vector<std::string> got;
  for (const CallFrame& f : chain) got.push_back(Frame(f, tmp.path()));
  // sub1 pushes ACC between the two return addresses: that byte is no return address.
  EXPECT_EQ(got, (std::vector<std::string>{"sub2 dbg_data.asm:32", "sub1 dbg_data.asm:29",
                                           "loop dbg_data.asm:26"}))
      << output;

  WatchScope scope;
  scope.symbols = &syms;
  scope.pc = s.cpu.pc;
  // 4660 is 0x1234; ":w" reads two bytes as one word.
  EXPECT_EQ(s.Watch("wordvar:w", scope), "4660");
  EXPECT_EQ(s.Watch("counter", scope), "7");  // 5, and one increment per call
  EXPECT_EQ(s.Watch("flagbit", scope), "1");
  EXPECT_EQ(s.Watch("xtab", scope), "7");
  // Watches by plain address need no symbol and must give the same values as the names above.
  EXPECT_EQ(s.Watch("x:0x0000", scope), "7");
  EXPECT_EQ(s.Watch("i:0x09:w", scope), "4660");
}

TEST(DebugStop, ReentrantLocalsOnTheStack) {
  TempDir tmp("qw-stop");
  const std::string image = BuildModules(tmp);
  const ImageLines lines = LoadImageLines(tmp.path(), "dbg_main");
  const CdbModel m = CdbModel::Parse(ReadFile(tmp / "dbg_main.cdb"));
  AsmSymbols syms;
  syms.AddMap(ReadFile(tmp / "dbg_main.map"));
  // The memory cell that holds the frame pointer of reentrant functions. The map gives only its
  // address; the value is read from iram at each stop.
  const AsmSymbol* bp_sym = syms.Find("_bp");
  ASSERT_TRUE(bp_sym);
  const std::vector<unsigned> at =
      lines.AddressesOf(tmp / "dbg_main.c", MarkerLine("dbg_main.c", "@sum-if"));
  ASSERT_FALSE(at.empty());
  const unsigned code_end = 0x7FF;

  // sum(2) calls sum(1), which calls sum(0): three frames, each with its own loc.
  std::vector<std::string> cmds = {"break " + Hex(at[0])};
  for (int i = 0; i < 3; ++i) {
    cmds.push_back("run");
    for (const std::string& c : Stop::Commands(code_end)) cmds.push_back(c);
  }
  std::string output;
  const std::vector<std::string> r = S51Replies(image, cmds, &output);
  WatchScope scope;
  scope.cdb = &m;
  scope.symbols = &syms;
  for (int i = 0; i < 3; ++i) {
    Stop s;
    // Each round has seven answers, one for "run" and six for the memories, after the single one
    // for "break". The stops therefore start at 2, 9 and 16.
    s.Read(r, 2 + 7 * static_cast<size_t>(i), code_end);
    ASSERT_EQ(s.cpu.pc, at[0]) << output;
    scope.pc = s.cpu.pc;
    const unsigned bp = s.iram[bp_sym->address];
    // The expression stays the same and only bp differs, so 2, 1 and 0 show that each call's own
    // variables are read. A fixed address would give no such series.
    EXPECT_EQ(s.Watch("loc[0]", scope, bp), std::to_string(2 - i)) << "call " << i;
    EXPECT_EQ(s.Watch("n", scope, bp), std::to_string(2 - i)) << "call " << i;
    // Each deeper call stands on the stack above the one before.
    const std::vector<CallFrame> chain =
        CallChain(s.iram, static_cast<unsigned>(StackStartFromMap(ReadFile(tmp / "dbg_main.map"))),
                  s.cpu.sp, s.cpu.pc, FunctionIndex::FromCdb(m), &lines, s.Code());
    // One frame for main and one for each sum under way: 2, 3 and 4 frames.
    ASSERT_EQ(chain.size(), 2u + static_cast<size_t>(i)) << output;
    for (int k = 0; k <= i; ++k) EXPECT_EQ(chain[static_cast<size_t>(k)].function, "sum");
    EXPECT_EQ(chain.back().function, "main");
  }
}
