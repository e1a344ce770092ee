// The small pure parts under the debugger: checked numbers, the map of the internal RAM,
// the bytes that changed between two stops, simulated time in German format, and the
// symbol, map and stack readers on hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/asmsyms.h"
#include "core/callstack.h"
#include "core/cycletime.h"
#include "core/imagelines.h"
#include "core/memspace.h"
#include "core/numparse.h"

// Bounds are inclusive: "0xFF" style input passes with max 0xFF, while "256" and "0x100" fail. Hex
// with a trailing h has to begin with a decimal digit, so "0FFH" and "1Fh" parse but "FFh" does
// not. Blanks and signs are refused.
TEST(DebugCore, CheckedNumbers) {
  struct Case {
    const char* text;
    unsigned long long max;
    bool ok;
    unsigned long long value;
  } user[] = {
      {"0x1F", 0xFF, true, 0x1F},   {"0X1f", 0xFF, true, 0x1F},  {"1Fh", 0xFF, true, 0x1F},
      {"0FFH", 0xFF, true, 0xFF},   {"0b101", 0xFF, true, 5},    {"31", 0xFF, true, 31},
      {"256", 0xFF, false, 0},      {"0x100", 0xFF, false, 0},   {"", 0xFF, false, 0},
      {"0x", 0xFF, false, 0},       {"h", 0xFF, false, 0},       {"FFh", 0xFF, false, 0},
      {"12a", 0xFF, false, 0},      {"-1", 0xFF, false, 0},      {" 1", 0xFF, false, 0},
      {"0b2", 0xFF, false, 0},
      {"18446744073709551615", std::numeric_limits<unsigned long long>::max(), true,
       std::numeric_limits<unsigned long long>::max()},
      {"18446744073709551616", std::numeric_limits<unsigned long long>::max(), false, 0},
      {"0x10000000000000000", std::numeric_limits<unsigned long long>::max(), false, 0},
  };
  // The value is compared only for accepted input, so the 0 in the refusing rows is filler and
  // says nothing about what the parser leaves in v.
  for (const Case& c : user) {
    unsigned long long v = 0;
    EXPECT_EQ(ParseUserNumber(c.text, c.max, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  long long s = 0;
  EXPECT_TRUE(ParseSignedDec("-4", -0x10000, 0x10000, &s));
  EXPECT_EQ(s, -4);
  // The magnitude of the lowest long long is one more than the highest, so a parser that collects
  // the digits as a positive long long and negates at the end would overflow here.
  EXPECT_TRUE(ParseSignedDec("-9223372036854775808", std::numeric_limits<long long>::min(),
                             std::numeric_limits<long long>::max(), &s));
  EXPECT_EQ(s, std::numeric_limits<long long>::min());
  EXPECT_FALSE(ParseSignedDec("-9223372036854775809", std::numeric_limits<long long>::min(),
                              std::numeric_limits<long long>::max(), &s));
  EXPECT_FALSE(ParseSignedDec("-5", 0, 10, &s));
  EXPECT_FALSE(ParseSignedDec("11", 0, 10, &s));
  EXPECT_FALSE(ParseSignedDec("-", -10, 10, &s));
  EXPECT_FALSE(ParseSignedDec("", -10, 10, &s));
  unsigned u = 0;
  EXPECT_TRUE(ParseHexDigits("ffffffff", 0xFFFFFFFFu, &u));
  // Nine digits, 2^32: an accumulator of 32 bits would wrap to 0 and wrongly pass the limit.
  EXPECT_FALSE(ParseHexDigits("100000000", 0xFFFFFFFFu, &u));
  // Bare digits only; the 0x prefix that ParseUserNumber takes is an error here.
  EXPECT_FALSE(ParseHexDigits("0x10", 0xFFFFFFFFu, &u));
  // Empty fields count, also the one after a trailing separator: three commas give four fields.
  // Words below instead swallows runs of blanks and tabs.
  EXPECT_EQ(SplitAt("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Words(" \ta  b\t"), (std::vector<std::string>{"a", "b"}));
}

// The bank is the address divided by 8 below 0x20, so 0x1F lies in bank 3, and -1 elsewhere. Both
// ends of the stack range belong to it: 0x30 and 0x33 are marked, 0x34 is not. Address 0x100 is
// outside the internal RAM and gets no mark at all.
TEST(DebugCore, InternalRamMap) {
  struct Case {
    unsigned addr;
    int bank;
    bool active, bits, stack, upper;
  } cases[] = {
      // Bank 2 active, the stack from 0x30 to SP 0x33.
      {0x00, 0, false, false, false, false}, {0x07, 0, false, false, false, false},
      {0x10, 2, true, false, false, false},  {0x1F, 3, false, false, false, false},
      {0x20, -1, false, true, false, false}, {0x2F, -1, false, true, false, false},
      {0x30, -1, false, false, true, false}, {0x33, -1, false, false, true, false},
      {0x34, -1, false, false, false, false}, {0x80, -1, false, false, false, true},
      {0x100, -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    const IramUse u = ClassifyIram(c.addr, 0x30, 0x33, 2);
    EXPECT_EQ(u.bank, c.bank) << c.addr;
    EXPECT_EQ(u.active_bank, c.active) << c.addr;
    EXPECT_EQ(u.bit_addressable, c.bits) << c.addr;
    EXPECT_EQ(u.stack, c.stack) << c.addr;
    EXPECT_EQ(u.upper, c.upper) << c.addr;
  }
  // An empty stack (SP just below its start) marks nothing.
  for (unsigned a = 0; a < 0x100; ++a) EXPECT_FALSE(ClassifyIram(a, 0x30, 0x2F, 0).stack);

  // The snapshot covers 0x100 to 0x103. The later one starts at 0x102, so 3 meets 3, 4 meets 9,
  // and only 0x103 is reported.
  const MemSnapshot before{MemSpace::Xdata, 0x100, {1, 2, 3, 4}};
  EXPECT_EQ(ChangedSince(before, {MemSpace::Xdata, 0x102, {3, 9, 7}}),
            (std::vector<unsigned>{0x103}));  // 0x104 was not read before
  EXPECT_TRUE(ChangedSince(before, before).empty());
  // Equal addresses in different memory spaces are different bytes, so nothing is comparable.
  EXPECT_TRUE(ChangedSince(before, {MemSpace::Idata, 0x100, {9, 9, 9, 9}}).empty());
  // The second byte would lie past the highest 32-bit address; counting up to it must not wrap
  // round to 0.
  EXPECT_TRUE(ChangedSince({}, {MemSpace::None, 0xFFFFFFFF, {1, 2}}).empty());
  EXPECT_EQ(before.At(0x103), 4);
  // -1 cannot be a byte value, so it marks an address the snapshot does not hold.
  EXPECT_EQ(before.At(0x104), -1);
}

// The unit is chosen after rounding: 999.96 µs would round to 1000,0 µs and therefore appears as
// 1,000 ms. Negative times and NaN show as zero, and huge ones stop at 10^12 ms. The two escaped
// bytes are the UTF-8 micro sign.
TEST(DebugCore, TimeInGermanFormat) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0,0 \xC2\xB5s"},
      {19.5e-6, "19,5 \xC2\xB5s"},
      {999.94e-6, "999,9 \xC2\xB5s"},
      {999.96e-6, "1,000 ms"},
      {1.234e-3, "1,234 ms"},
      {1234.5678e-3, "1.234,568 ms"},
      {12345678.9e-3, "12.345.678,900 ms"},
      {-1, "0,0 \xC2\xB5s"},
      {std::nan(""), "0,0 \xC2\xB5s"},
      {1e300, "1.000.000.000.000,000 ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;

  // 12 clocks a machine cycle at 12 MHz: one cycle is one microsecond.
  EXPECT_DOUBLE_EQ(SecondsOfCycles(1000, 12e6, kClassicClocksPerCycle), 1e-3);
  EXPECT_DOUBLE_EQ(SecondsOfCycles(1000, 12e6, 1), 1000 / 12e6);
  EXPECT_DOUBLE_EQ(SecondsOfClocks(11059200, 11059200), 1.0);
  // A zero frequency gives 0 rather than the infinity a floating-point division would produce; the
  // next line asks the same for zero clocks a cycle.
  EXPECT_EQ(SecondsOfClocks(5, 0), 0);
  EXPECT_EQ(SecondsOfCycles(5, 12e6, 0), 0);
  // 18 cycles of 12 clocks are 216 clocks; divided by 11.0592 MHz that is 19.53 µs, shown with one
  // decimal.
  EXPECT_EQ(FormatDuration(SecondsOfCycles(18, 11.0592e6, 12)), "19,5 \xC2\xB5s");
}

TEST(DebugCore, HostileSymbolsMapsAndStacks) {
  // Listing lines: the columns of sdas, cut short, shifted or filled with junk.
  const std::string listing =
      "                                      5 \t.area\tDSEG\t(DATA)\n"
      "      000008                          8 counter:\t.ds\t1\n"
      "      000009                          9 big:\t.ds\t99999999999\n"
      "      00000A                         10 1$:\t.ds\t1\n"
      "      00000B                         11 :\t.ds\t1\n"
      "      0000                           13 short:\n"
      "      00000C                         16 last:\t.ds\tN+1\n"
      "      00000E                         17 end:\t.ds\t2\n"
      "      FFFFFF                         18 far:\n"
      "                                     19 \t.area\n"
      "                                     20 \t.area\tX (\n"
      "\n\t\n" + std::string(5000, 'x') + "\n";
  AsmSymbols syms;
  syms.AddListing(listing);
  ASSERT_TRUE(syms.Find("counter"));
  EXPECT_EQ(syms.Find("counter")->size, 1u);
  // The next label that counts is last at 0x0C, and 0x0C - 0x09 = 3. The local label 1$, the
  // nameless one and the line with a four-digit address in between do not end the range.
  EXPECT_EQ(syms.Find("big")->size, 3u);   // too large a count: up to the next label
  EXPECT_EQ(syms.Find("last")->size, 2u);  // an expression: up to the next label
  EXPECT_FALSE(syms.Find("1$"));
  EXPECT_FALSE(syms.Find("short"));
  // Nothing is compared here: each cut goes to a fresh object, and the loop passes if the reader
  // survives text that ends in the middle of a column.
  for (size_t n = 0; n < listing.size(); n += 5) AsmSymbols().AddListing(listing.substr(0, n));

  const std::string map =
      "DSEG   00000000    0000006D =   109. bytes (REL,CON)\n"
      "C:   00000021  _counter   main\n"
      "     00000042  __start__stack  |  00000030  s_SSEG |  | 0000000  _short | zz\n"
      "     000000000  _nine\n"
      "     00000001  1digit\n"
      "XSEG   00000001    00000004 =   4. bytes (REL,CON,XDATA)\n"
      "     00000001  _xbuf\n"
      "C:\n|||\n= bytes\n";
  // The map is added to the symbols already read from the listing. A symbol's space follows the
  // area it stands under, as with _xbuf below the XSEG header.
  syms.AddMap(map);
  ASSERT_TRUE(syms.Find("_counter"));
  EXPECT_EQ(syms.Find("_counter")->space, MemSpace::Data);
  EXPECT_EQ(syms.Find("_xbuf")->space, MemSpace::Xdata);
  // An address needs exactly eight digits: _short has seven and _nine has nine. 1digit starts like
  // a number, and s_SSEG names the start of an area, not a variable.
  EXPECT_FALSE(syms.Find("_short") || syms.Find("_nine") || syms.Find("1digit") || syms.Find("s_SSEG"));
  // __start__stack wins over s_SSEG when both are present; the next line shows s_SSEG as the
  // fallback.
  EXPECT_EQ(StackStartFromMap(map), 0x42);
  EXPECT_EQ(StackStartFromMap("     00000030  s_SSEG\n"), 0x30);
  // 0x1FF does not fit the 256 bytes of internal RAM, so it counts as no stack start.
  EXPECT_EQ(StackStartFromMap("     000001FF  __start__stack\n"), -1);
  EXPECT_EQ(StackStartFromMap(""), -1);
  for (size_t n = 0; n < map.size(); ++n) AsmSymbols().AddMap(map.substr(0, n));

  // Line records with junk: only the sound ones name files.
  const ImageLines lines = ImageLinesFromCdb(
      "L:C$\nL:C$a.c\nL:C$$1$1_0$1:10\nL:C$b.c$1$1_0$1:10\nL:C$b.c$2$1_0$1:zz\n", "/d");
  EXPECT_EQ(lines.files(), (std::vector<std::string>{"/d/b.c"}));
  EXPECT_EQ(lines.LineAt(0x10), (SourceLine{"/d/b.c", 1}));
  // The lookup is exact: one byte past a record yields an empty SourceLine, not the nearest line
  // below.
  EXPECT_EQ(lines.LineAt(0x11), SourceLine{});

  // Stacks that do not fit the RAM read, or hold nothing but junk.
  FunctionIndex none;
  const CodeReader calls = [](unsigned) { return 0x12; };  // an LCALL everywhere
  const CodeReader nothing = [](unsigned) { return -1; };
  const std::vector<unsigned char> small(16, 0x00);
  // The frame of the current address is present in every case, so a size of 1 means no caller was
  // found. Here SP points far past the 16 bytes that were read.
  EXPECT_EQ(CallChain(small, 0x08, 0xFF, 0x100, none, nullptr, calls).size(), 1u);
  EXPECT_EQ(CallChain(small, 0x08, 0x07, 0x100, none, nullptr, calls).size(), 1u);
  // An empty CodeReader must not be called, since an empty std::function throws.
  EXPECT_EQ(CallChain(small, 0x08, 0x0F, 0x100, none, nullptr, CodeReader()).size(), 1u);
  EXPECT_EQ(CallChain(small, 0x00, 0x0F, 0x100, none, nullptr, nothing).size(), 1u);
  EXPECT_EQ(CallChain({}, 0, 0, 0, none, nullptr, calls).size(), 1u);
  // With a call before every address, pairs of bytes count from SP down.
  const std::vector<CallFrame> all = CallChain(std::vector<unsigned char>(256, 0x40), 0x00, 0xFF,
                                               0x100, none, nullptr, calls);
  // 256 bytes make 128 return addresses of two bytes each, plus the frame of the current address.
  // The pairs run from 0xFF/0xFE down to 0x01/0x00, and slot is the upper byte of a pair, hence 1
  // for the last.
  EXPECT_EQ(all.size(), 1u + 128u);
  EXPECT_EQ(all.back().slot, 1);
}
