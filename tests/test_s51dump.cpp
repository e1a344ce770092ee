// Memory dumps and the disassembly as the installed s51 writes them, captured by running
// the assembler fixture in it, and hostile variants of both.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/numparse.h"
#include "core/s51dump.h"
#include "core/srcmap.h"
#include "support/debugfix.h"
#include "support/s51.h"

namespace {

// The code bytes of an Intel-HEX image from address 0 on (gaps as 0xFF).
std::vector<unsigned char> ImageBytes(const std::string& hex) {
  std::vector<unsigned char> code;
  for (const std::string& l : SplitLines(ReadFile(hex))) {
    unsigned n = 0, addr = 0, type = 0;
    // Layout of a record: colon, 2 digits of length, 4 of address, 2 of type, then the data from
    // index 9 and 2 digits of checksum, hence at least 11 characters. Only type 0 carries data.
    // The last test makes sure that the n data bytes are there: ":0200000080FE80" has n = 2 and
    // needs 13 characters up to the end of its data.
    if (l.size() < 11 || l[0] != ':' || !ParseHexDigits(l.substr(1, 2), 0xFFu, &n) ||
        !ParseHexDigits(l.substr(3, 4), 0xFFFFu, &addr) ||
        !ParseHexDigits(l.substr(7, 2), 0xFFu, &type) || type != 0 || l.size() < 9 + 2 * n)
      continue;
    // The vector grows but never shrinks, so records may come in any address order; a later one
    // can fill a gap left as 0xFF.
    if (code.size() < addr + n) code.resize(addr + n, 0xFF);
    for (unsigned i = 0; i < n; ++i) {
      unsigned b = 0;
      ParseHexDigits(l.substr(9 + 2 * i, 2), 0xFFu, &b);
      code[addr + i] = static_cast<unsigned char>(b);
    }
  }
  return code;
}

}  // namespace

TEST(S51Dump, Commands) {
  // Both ends of a range are inclusive. Internal addresses are written with two hex digits, xdata
  // and code addresses with four.
  EXPECT_EQ(DumpCommand(MemSpace::Idata, 0, 0xFF), "di 0x00 0xff");
  EXPECT_EQ(DumpCommand(MemSpace::Data, 0x20, 0x2F), "di 0x20 0x2f");
  EXPECT_EQ(DumpCommand(MemSpace::Sfr, 0x80, 0xFF), "ds 0x80 0xff");
  EXPECT_EQ(DumpCommand(MemSpace::Xdata, 0x1000, 0x10FF), "dx 0x1000 0x10ff");
  EXPECT_EQ(DumpCommand(MemSpace::Code, 0, 0xFF), "dch 0x0000 0x00ff");
  EXPECT_EQ(DumpCommand(MemSpace::Bit, 0, 0xFF), "");
  EXPECT_EQ(DisassembleCommand(0x100, 0x140), "dc 0x0100 0x0140");
}

TEST(S51Dump, RealAnswers) {
  TempDir tmp("qw-dump");
  const std::string image = BuildAsmData(tmp);
  const std::vector<unsigned char> code = ImageBytes(image);
  // 0x27 bytes put the last code address at 0x26, which is also the end of the disassembly
  // requested below.
  ASSERT_EQ(code.size(), 0x27u);

  // Internal RAM holds bytes whose characters look like hex bytes themselves ("A 12").
  std::string set_iram = "set memory iram 0x30";
  // Sixteen bytes, exactly the range 0x30 to 0x3f that is read back below.
  const std::vector<unsigned char> iram = {0x11, 0x22, 0x41, 0x20, 0x31, 0x32, 0x20, 0x33,
                                           0x34, 0x00, 0xff, 0x7f, 0x80, 0x61, 0x62, 0x0a};
  for (unsigned char b : iram) {
    char w[8];
    // Each item takes five characters and the terminating NUL, which fits into the eight bytes.
    snprintf(w, sizeof w, " 0x%02x", b);
    set_iram += w;
  }
  std::string output;
  // The replies are looked up by position in this list, so inserting a command shifts the indexes
  // into r below. The set commands must come before the dumps that read the values back, and the
  // break before the disassembly that has to show its mark.
  const std::vector<std::string> cmds = {
      set_iram,
      DumpCommand(MemSpace::Idata, 0x30, 0x3F),
      DumpCommand(MemSpace::Idata, 0x33, 0x35),
      DumpCommand(MemSpace::Idata, 0xF8, 0x105),
      DumpCommand(MemSpace::Sfr, 0x80, 0x8F),
      "set memory xram 0x1000 0xde 0xad 0xbe 0xef",
      DumpCommand(MemSpace::Xdata, 0x0FFE, 0x1003),
      DumpCommand(MemSpace::Code, 0, static_cast<unsigned>(code.size() - 1)),
      "break 0x1e",
      DisassembleCommand(0x0003, 0x0026),
  };
  const std::vector<std::string> r = S51Replies(image, cmds, &output);
  // Fatal on purpose: the lines below index r up to 9.
  ASSERT_EQ(r.size(), cmds.size());

  EXPECT_EQ(ParseDump(r[1], 0x30, 0x3F), iram) << r[1];
  // A range that starts in the middle: 0x33 is the fourth byte set, so the answer is 0x20 0x31
  // 0x32.
  EXPECT_EQ(ParseDump(r[2], 0x33, 0x35), (std::vector<unsigned char>{0x20, 0x31, 0x32})) << r[2];
  // Fourteen bytes are requested, but only 0xf8 to 0xff come back, and the parser returns these
  // eight rather than failing.
  EXPECT_EQ(ParseDump(r[3], 0xF8, 0x105).size(), 8u) << r[3];  // s51 stops at 0xff
  const std::vector<unsigned char> sfr = ParseDump(r[4], 0x80, 0x8F);
  ASSERT_EQ(sfr.size(), 16u) << r[4];
  EXPECT_EQ(sfr[0], 0xFF);  // P0 after reset
  EXPECT_EQ(sfr[1], 0x07);  // SP after reset
  const std::vector<unsigned char> x = ParseDump(r[6], 0x0FFE, 0x1003);
  ASSERT_EQ(x.size(), 6u) << r[6];
  // The first two bytes lie at 0x0ffe and 0x0fff, before the four that were set, so their values
  // are not checked.
  EXPECT_EQ(std::vector<unsigned char>(x.begin() + 2, x.end()),
            (std::vector<unsigned char>{0xde, 0xad, 0xbe, 0xef}));
  EXPECT_EQ(ParseDump(r[7], 0, static_cast<unsigned>(code.size() - 1)), code) << r[7];

  // The disassembly: rows one after the other, each as long as its instruction.
  const std::vector<DisasmRow> rows = ParseDisassembly(r[9]);
  ASSERT_GE(rows.size(), 10u) << r[9];
  EXPECT_EQ(rows[0].addr, 0x03u);
  EXPECT_EQ(rows[0].bytes, (std::vector<unsigned char>{0x75, 0x81, 0x40}));
  EXPECT_EQ(rows[0].text.compare(0, 3, "MOV"), 0) << rows[0].text;
  bool lcall = false, acall = false, ret = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Checks that the last byte of the row is inside the image before code is indexed with it; a
    // row of one byte at 0x26 just passes.
    ASSERT_LT(rows[i].addr + rows[i].bytes.size() - 1, code.size());
    for (size_t k = 0; k < rows[i].bytes.size(); ++k)
      EXPECT_EQ(rows[i].bytes[k], code[rows[i].addr + k]) << std::hex << rows[i].addr;
    if (i + 1 < rows.size()) {
      // No gap and no overlap: the first row has three bytes at 0x03, so the second must start at
      // 0x06.
      EXPECT_EQ(rows[i + 1].addr, rows[i].addr + rows[i].bytes.size());
    }
    // Compared in both directions, so a mark on a row other than 0x1e fails as well.
    EXPECT_EQ(rows[i].breakpoint, rows[i].addr == 0x1e) << std::hex << rows[i].addr;
    lcall |= rows[i].text.compare(0, 5, "LCALL") == 0 && rows[i].addr == 0x19;
    acall |= rows[i].text.compare(0, 5, "ACALL") == 0 && rows[i].addr == 0x20;
    // Compared as a whole, so this also needs the blanks that s51 pads the row with to be cut off.
    ret |= rows[i].text == "RET";
  }
  EXPECT_TRUE(lcall && acall && ret) << r[9];
}

TEST(S51Dump, HostileAnswers) {
  struct Case {
    const char* what;
    // A std::string because one reply contains a NUL; the explicit length of 12 there keeps the
    // text behind it.
    std::string reply;
    unsigned first, last;
    // The bytes read up to the first thing that does not fit. Each row must continue at the next
    // address: after two bytes from 0x00, a row for 0x08 ends the dump, even though the row for
    // 0x02 still follows.
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", "", 0, 7, {}},
      {"no rows", "garbage\n\n0y10 00\n", 0, 7, {}},
      {"row for another address", "0x08 01 02\n", 0, 7, {}},
      {"short row ends the dump", "0x00 01 02\n0x02 03\n", 0, 7, {1, 2, 3}},
      {"rows out of order stop", "0x00 01 02\n0x08 05\n0x02 03 04\n", 0, 3, {1, 2}},
      {"characters like bytes are not read", "0x00 41 42 AB 12\n", 0, 1, {0x41, 0x42}},
      {"three-digit byte", "0x00 012 34\n", 0, 1, {}},
      {"byte without blank after it", "0x00 01x\n", 0, 0, {}},
      {"row cut in a byte", "0x00 01 0", 0, 1, {1}},
      {"CR LF", "0x00 01 02 ..\r\n0x02 03 04 ..\r\n", 0, 3, {1, 2, 3, 4}},
      {"last before first", "0x00 01\n", 5, 1, {}},
      {"huge address", "0x" + std::string(40, 'f') + " 01\n", 0, 0, {}},
      {"address only", "0x00\n", 0, 0, {}},
      {"NUL after a byte", std::string("0x00 01\0 02\n", 12), 0, 1, {}},
      {"whole range wanted", "0xffff 01\n", 0xFFFF, 0xFFFF, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseDump(c.reply, c.first, c.last), c.bytes) << c.what;

  const std::string dis[] = {
      "", "0x", "0x0000", "0x0000 ", "0x0000 F", "0x0000  ? zz", "0x0000  ? 02 00 06",
      "0x0000    <.reset>:", "0x0000    <", std::string(100000, '0'), "0x1 ? 22 RET",
      "0x" + std::string(30, '1') + "  ? 22       RET",
  };
  // How many rows come out of such input is left open; any row that is returned must have bytes
  // and text.
  for (const std::string& d : dis) {
    for (const DisasmRow& row : ParseDisassembly(d)) {
      EXPECT_FALSE(row.bytes.empty());
      EXPECT_FALSE(row.text.empty());
    }
  }
  const std::vector<DisasmRow> one = ParseDisassembly(
      "\n0x0159    <.func$11>:\n0x0159 F  af 82    MOV    R7,0x82 <DPL>       \n"
      "0x015b  ? 22       RET                                   \n");
  // Three lines give two rows: the label line has no bytes and becomes the label of the
  // instruction after it.
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].label, "<.func$11>");
  // The F behind the address marks a breakpoint.
  EXPECT_TRUE(one[0].breakpoint);
  // Trailing blanks are removed, but the run of blanks inside the instruction stays.
  EXPECT_EQ(one[0].text, "MOV    R7,0x82 <DPL>");
  EXPECT_EQ(one[1].label, "");
  EXPECT_EQ(one[1].bytes, std::vector<unsigned char>{0x22});
}
