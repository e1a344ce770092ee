// Taking apart s51's console answers, on output captured from the installed s51 0.6.4,
// and the Intel-HEX check that comes before the simulator sees an image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/intelhex.h"
#include "core/s51reply.h"

namespace {

// "info registers" after the program set PSW to 0xff (s51 keeps P as the parity of A)
// and ACC to 0x5a, with bank 3 filled with 1..8.
const char kRegistersBank3[] =
    "     R0 R1 R2 R3 R4 R5 R6 R7\n"
    "     01 02 03 04 05 06 07 08\n"
    "@R0 70 p  ACC= 0x5a  90 Z  B= 0x00\n"
    "@R1 d4 .  PSW= 0xfe CY=1 AC=1 OV=1 P=0\n"
    "SP 0x07 -> 48 54 29 8a b2 d4 70 08\n"
    "   DPTR= 0x0000 @DPTR= 0x95 149 .\n"
    "\n"
    "0x0000    <.reset>:\n"
    "0x0000    02 00 30 LJMP   0x0030 <.label$0>     \n";

// The answer to "step 50" that ran into a breakpoint, with the image's load message that
// s51 flushes at some later moment in between.
const char kStopAtBreakpoint[] =
    "Loading from /tmp/dbgx/it's a.ihx\n"
    "11 words read from /tmp/dbgx/it's a.ihx\n"
    "\n"
    "Stop at 0x000034: (104) Breakpoint\n"
    "     R0 R1 R2 R3 R4 R5 R6 R7\n"
    "     08 70 d4 b2 8a 29 54 0a\n"
    "@R0 9a .  ACC= 0x42  66 B  B= 0x3d\n"
    "@R1 84 .  PSW= 0x01 CY=0 AC=0 OV=0 P=1\n"
    "SP 0x09 -> 0a 54 29 8a b2 d4 70 08\n"
    "   DPTR= 0x1234 @DPTR= 0x95 149 .\n"
    "0x0034 F? df fe    DJNZ   R7,0x0034                                  \n"
    "F 0x000034\n"
    "Simulated 48 ticks (4.340e-06 sec)\n"
    "Host usage: 0.000033 sec, rate=0.131916\n";

const char kPorts[] =
    "0x80 P0:                  0b11111111 0xff '.' 255 ( -1)\n"
    "0x90 P1:                  0b11111110 0xfe '.' 254 ( -2)\n"
    "0xa0 P2:                  0b00000101 0x05 '.'   5\n"
    "0xb0 P3:                  0b11111111 0xff '.' 255 ( -1)\n";

const char kState[] =
    "CPU state= OK PC= 0x000032 frequency= 11059200 HZ\n"
    "Operation since last reset= (7 vclks)\n"
    "Inst= 2 Fetch= 5 Read= 1 Write= 1\n"
    "Total time since last reset= 0.000003255208333 sec (36 clks)\n"
    "Time in isr = 0.000000000000000 sec (0 clks) 0.00%\n"
    "Time in idle= 0.000000000000000 sec (0 clks) 0.00%\n"
    "Max value of stack pointer= 0x000007, avg= 0x000003\n"
    "Simulation: stopped\n";

}  // namespace

TEST(S51Reply, Registers) {
  CpuState s;
  ASSERT_TRUE(ParseRegisters(kRegistersBank3, &s));
  EXPECT_EQ(std::vector<unsigned>(s.r, s.r + 8), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(s.a, 0x5Au);
  EXPECT_EQ(s.b, 0x00u);
  EXPECT_EQ(s.psw, 0xFEu);
  EXPECT_EQ(s.Bank(), 3);
  EXPECT_EQ(s.sp, 0x07u);
  EXPECT_EQ(s.dptr, 0x0000u);

  // The same block inside a stop report; the character after ACC is a 'B' here and the
  // one after @DPTR belongs to @DPTR, not to DPTR.
  CpuState t;
  ASSERT_TRUE(ParseRegisters(kStopAtBreakpoint, &t));
  EXPECT_EQ(t.r[7], 0x0Au);
  EXPECT_EQ(t.a, 0x42u);
  EXPECT_EQ(t.b, 0x3Du);
  EXPECT_EQ(t.psw, 0x01u);
  EXPECT_EQ(t.Bank(), 0);
  EXPECT_EQ(t.sp, 0x09u);
  EXPECT_EQ(t.dptr, 0x1234u);

  // An answer that lacks a field leaves the state as it was.
  struct Case {
    const char* what;
    std::string cut;
  } broken[] = {
      {"no register row", "     01 02 03 04 05 06 07 08\n"},
      {"no SP", "SP 0x07 -> 48 54 29 8a b2 d4 70 08\n"},
      {"no DPTR", "   DPTR= 0x0000 @DPTR= 0x95 149 .\n"},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    std::string reply = kRegistersBank3;
    reply.erase(reply.find(c.cut), c.cut.size());
    CpuState u;
    u.a = 0x77;
    EXPECT_FALSE(ParseRegisters(reply, &u));
    EXPECT_EQ(u.a, 0x77u);
  }
  CpuState e;
  EXPECT_FALSE(ParseRegisters("Parser error: syntax error\n0\n", &e));
}

TEST(S51Reply, PortsAndStatus) {
  CpuState s;
  ASSERT_TRUE(ParsePorts(kPorts, &s));
  EXPECT_EQ(std::vector<unsigned>(s.port, s.port + 4), (std::vector<unsigned>{0xFF, 0xFE, 0x05, 0xFF}));
  std::string three = kPorts;
  three.erase(three.find("0xa0"), three.find("0xb0") - three.find("0xa0"));
  CpuState t;
  EXPECT_FALSE(ParsePorts(three, &t));

  ASSERT_TRUE(ParseStatus(kState, &s));
  EXPECT_EQ(s.pc, 0x32u);
  EXPECT_EQ(s.clocks, 36u);
  CpuState big;
  ASSERT_TRUE(ParseStatus("CPU state= OK PC= 0x00abcd frequency= 11059200 HZ\n"
                          "Total time since last reset= 4.006338975879652 sec (44306904 clks)\n",
                          &big));
  EXPECT_EQ(big.pc, 0xABCDu);
  EXPECT_EQ(big.clocks, 44306904u);
  EXPECT_FALSE(ParseStatus("CPU state= OK PC= 0x000032 frequency= 11059200 HZ\n", &big));
}

TEST(S51Reply, StopReports) {
  struct Case {
    const char* reply;
    bool found;
    unsigned pc;
    int code;
    const char* reason;
    double host_seconds;
  } cases[] = {
      {kStopAtBreakpoint, true, 0x34, kStopBreakpoint, "Breakpoint", 0.000033},
      {"\nStop at 0x000032: (109) stepped 12 ticks\n     R0 R1", true, 0x32, kStopStepped,
       "stepped 12 ticks", -1},
      {"\nStop at 0x000034: (105) User stopped\nF 0x000034\n"
       "Simulated 44306832 ticks (4.006e+00 sec)\nHost usage: 1.028709 sec, rate=3.894525\n",
       true, 0x34, 105, "User stopped", 1.028709},
      {"Simulation started, PC=0x000000\n", false, 0, 0, "", -1},
      {"Stop at nowhere\n", false, 0, 0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    StopReport r = ParseStop(c.reply);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.pc, c.pc);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_DOUBLE_EQ(r.host_seconds, c.host_seconds);
  }
}

TEST(S51Reply, CodeDump) {
  EXPECT_EQ(ParseCodeBytes("0x0030 b2 90 7f 0a df fe 80 f8 ........\n", 8),
            (std::vector<int>{0xB2, 0x90, 0x7F, 0x0A, 0xDF, 0xFE, 0x80, 0xF8}));
  // s51 shows at least five bytes; the character column may look like hex ("ab").
  EXPECT_EQ(ParseCodeBytes("0x0000 61 62 ff ff ff ab...\n", 2), (std::vector<int>{0x61, 0x62}));
  EXPECT_TRUE(ParseCodeBytes("no loadable file found (x.hex)\n", 2).empty());
}

TEST(S51Reply, SplitAtThePrompt) {
  // The greeting and the echo come before the first prompt; a pipe may cut anywhere.
  const std::string stream =
      std::string("uCsim 0.6.4, Copyright (C) 1997 Daniel Drotos.\nset console interactive on\n") +
      '\0' + "state\n" + kState + '\0' + "reset\n" + '\0' + "pc\n\n0x0000 ...";
  for (size_t piece : {stream.size(), size_t(1), size_t(7)}) {
    SCOPED_TRACE(piece);
    ReplySplitter sp;
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size(); at += piece) {
      sp.Feed(stream.data() + at, std::min(piece, stream.size() - at));
      std::string r;
      while (sp.Next(&r)) got.push_back(r);
    }
    ASSERT_EQ(got.size(), 3u);  // the answer to "pc" is not complete
    EXPECT_EQ(DropEcho(got[1], "state"), kState);
    EXPECT_EQ(DropEcho(got[2], "reset"), "");
    EXPECT_EQ(DropEcho(got[1], "reset"), got[1]);  // not the echo of this command
  }
}

TEST(IntelHex, Check) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;
    size_t bytes;
    unsigned first;
    std::vector<unsigned char> data;
  } cases[] = {
      {"jump to itself", ":0200000080FE80\n:00000001FF\n", "", 2, 0, {0x80, 0xFE}},
      {"CR LF, blank lines, two records",
       ":03000000020030CB\r\n\r\n:040030007F0ADFFE66\r\n:00000001FF\r\n", "", 7, 0, {0x02, 0x00, 0x30}},
      {"records after the end record are not read", ":0200300080FE50\n:00000001FF\ngarbage\n", "",
       2, 0x30, {0x80, 0xFE}},
      {"empty file", "", "das Abbild enthält keinen Code", 0, 0, {}},
      {"only the end record", ":00000001FF\n", "das Abbild enthält keinen Code", 0, 0, {}},
      {"text", "garbage\n", "kein Intel-HEX-Satz in Zeile 1", 0, 0, {}},
      {"wrong checksum", ":0200000080FE80\n:0200000080FE81\n", "Prüfsummenfehler in Zeile 2", 0, 0, {}},
      {"length field too big", ":0300000080FE7F\n", "falsche Satzlänge in Zeile 1", 0, 0, {}},
      {"not a hex digit", ":02000000G0FE80\n", "kein Intel-HEX-Satz in Zeile 1", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HexCheck h = CheckIntelHex(c.text);
    EXPECT_EQ(h.error, c.error);
    if (!*c.error) {
      EXPECT_EQ(h.bytes, c.bytes);
      EXPECT_EQ(h.first_address, c.first);
      EXPECT_EQ(h.first_data, c.data);
    }
  }
}
