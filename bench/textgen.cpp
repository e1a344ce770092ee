/*
 * Builds synthetic 8051 assembler and C text by drawing fragments from small word tables with a
 * seeded generator. Each public function creates one Rng and one string, then appends pieces until
 * the requested size is reached. Two of them pass both by reference to AsmLine or CLine, so each
 * draw moves the sequence on, and cut the result to length. The third uses its own narrower
 * instruction mix and keeps its end whole, because that text has to assemble.
 */
#include "textgen.h"

#include <string>


namespace {

// A small xorshift generator: the same seed gives the same text on every platform.
class Rng {
 public:
  // A zero state would stay zero through every shift and xor, so seed 0 is replaced by a fixed
  // nonzero value.
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Gives 0 to n - 1; n must not be 0, because the modulo would divide by it.
  size_t Below(size_t n) { return Next() % n; }
  // N is deduced from the table, so entries can be added without touching the callers, though that
  // changes the text a seed produces.
  template <size_t N>
  const char* Pick(const char* const (&a)[N]) { return a[Below(N)]; }

 private:
  uint32_t s_;
};

const char* const kRegs[] = {"a", "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "b"};
const char* const kSfrs[] = {"P0", "P1", "P2", "P3", "TCON", "TMOD", "TH0", "TL0", "SCON",
                             "SBUF", "IE", "IP", "PSW", "ACC", "DPL", "DPH", "SP"};
const char* const kBits[] = {"P1_0", "P1_1", "P1_7", "P3_2", "TR0", "TF0", "TI", "RI", "EA",
                             "ET0", "ES", "C", "IT0", "IE0"};
const char* const kWords[] = {"loop", "delay", "init", "main", "isr_t0", "send_byte",
                              "wait", "next", "done", "table", "buffer", "count"};
const char* const kComments[] = {"load the counter", "wait for the timer",
                                 "send one byte over the serial line",
                                 "clear the interrupt flag", "next digit", "TODO: check carry",
                                 "ports to default", "bank 1 for the interrupt"};

std::string Hex(Rng& r, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int i = 0; i < digits; ++i) s += kDigits[r.Below(16)];
  return s;
}

// Joins a word and a number from 0 to 199, such as "loop17". Names may repeat, and a jump may name
// a label that is never defined, so this suits text that is only displayed, not assembled.
std::string Label(Rng& r) {
  return std::string(r.Pick(kWords)) + std::to_string(r.Below(200));
}

// Appends one random piece, which may span several lines. Cases 0 to 13 each have one chance in
// 20; the remaining 6 in 20 fall to the default, so plain register moves dominate.
void AsmLine(Rng& r, std::string& out) {
  switch (r.Below(20)) {
    case 0:
      out += ";------------------------------------------------------------\n; ";
      out += r.Pick(kComments);
      out += "\n;------------------------------------------------------------\n";
      break;
    case 1:
      out += Label(r) + ":\n";
      break;
    case 2:
      out += "\t.area\tCSEG\t(CODE)\n";
      break;
    case 3:
      out += "\t.db\t" + Hex(r, 2) + "," + Hex(r, 2) + "," + Hex(r, 2) + "," + Hex(r, 2) + "\n";
      break;
    case 4:
      out += ";* ";
      out += r.Pick(kComments);
      out += " */\n";
      break;
    case 5:
      out += "/* ";
      out += r.Pick(kComments);
      out += "\n   ";
      out += r.Pick(kComments);
      out += " */\n";
      break;
    case 6:
      out += "\tmov\tdptr,#" + Label(r) + "\n\tmovx\ta,@dptr\n\tinc\tdptr\n";
      break;
    case 7:
      out += "\tsetb\t";
      out += r.Pick(kBits);
      out += "\n";
      break;
    case 8:
      out += "\tdjnz\t";
      out += r.Pick(kRegs);
      out += "," + Label(r) + "\n";
      break;
    case 9:
      out += "\tcjne\ta,#" + std::to_string(r.Below(256)) + "," + Label(r) + "\t; " +
             r.Pick(kComments) + "\n";
      break;
    case 10:
      out += "\tlcall\t" + Label(r) + "\n";
      break;
    case 11:
      out += "\t.globl\t" + Label(r) + "\n";
      break;
    case 12:
      out += "\tanl\t";
      out += r.Pick(kSfrs);
      out += ",#" + Hex(r, 2) + "\n";
      break;
    case 13:
      out += "\tpush\tacc\n\tpush\tpsw\n";
      break;
    default:
      out += "\tmov\t";
      out += r.Pick(kRegs);
      out += ",";
      switch (r.Below(4)) {
        case 0: out += "#" + Hex(r, 2); break;
        case 1: out += "#" + std::to_string(r.Below(100)); break;
        case 2: out += r.Pick(kSfrs); break;
        default: out += "@r" + std::to_string(r.Below(2)); break;
      }
      if (r.Below(3) == 0) {
        out += "\t\t; ";
        out += r.Pick(kComments);
      }
      out += "\n";
      break;
  }
}

const char* const kTypes[] = {"unsigned char", "unsigned int", "char", "int", "long",
                              "__xdata unsigned char", "__code const char", "bit",
                              "static unsigned char", "volatile int"};

// Appends one piece of C and keeps the brace nesting in `depth`, which the caller must start at 0
// and carry between calls. At depth 0 only file-level text is written, and 2 draws in 8 open a
// function; deeper calls write statements.
void CLine(Rng& r, std::string& out, int& depth) {
  std::string ind(static_cast<size_t>(depth) * 4, ' ');
  if (depth == 0) {
    switch (r.Below(8)) {
      case 0: out += "#include <8051.h>\n#include <stdint.h>\n"; return;
      case 1: out += "#define N_" + std::to_string(r.Below(50)) + " " + Hex(r, 2) + "\n"; return;
      case 2: out += "__sfr __at (" + Hex(r, 2) + ") " + r.Pick(kSfrs) + "_X;\n"; return;
      case 3: out += "__sbit __at (" + Hex(r, 2) + ") LED" + std::to_string(r.Below(8)) + ";\n";
        return;
      case 4:
        out += "/* ";
        out += r.Pick(kComments);
        out += "\n * ";
        out += r.Pick(kComments);
        out += "\n */\n";
        return;
      case 5:
        out += std::string(r.Pick(kTypes)) + " " + r.Pick(kWords) + "_" +
               std::to_string(r.Below(100)) + ";\n";
        return;
      default:
        out += "void " + Label(r) + "(void)";
        if (r.Below(3) == 0) out += " __interrupt(" + std::to_string(r.Below(5)) + ") __using(1)";
        out += "\n{\n";
        depth = 1;
        return;
    }
  }
  switch (r.Below(14)) {
    case 0:
      out += ind + r.Pick(kTypes) + " i, j = " + std::to_string(r.Below(1000)) + ";\n";
      break;
    case 1:
      // Nesting stops at 4: there a plain statement replaces the loop, so the depth and
      // indentation stay bounded.
      if (depth < 4) {
        out += ind + "for (i = 0; i < " + std::to_string(r.Below(100)) + "; i++) {\n";
        ++depth;
      } else {
        out += ind + "i++;\n";
      }
      break;
    case 2:
      if (depth < 4) {
        out += ind + "if (" + r.Pick(kBits) + ") {\n";
        ++depth;
      } else {
        out += ind + "j--;\n";
      }
      break;
    case 3:
    case 4:
      // Depth is at least 1 here, since depth 0 returned above, so this cannot go negative. The
      // brace needs the outer indentation: from depth 2 it gets 4 spaces, while `ind` still holds
      // 8.
      --depth;
      out += std::string(static_cast<size_t>(depth) * 4, ' ') + "}\n";
      if (depth == 0) out += "\n";
      break;
    case 5:
      out += ind + r.Pick(kBits) + " = !" + r.Pick(kBits) + ";\n";
      break;
    case 6:
      out += ind + r.Pick(kSfrs) + " = " + Hex(r, 2) + ";    // " + r.Pick(kComments) + "\n";
      break;
    case 7:
      out += ind + "__asm\n" + ind + "    mov a,r7\n" + ind + "    rlc a\n" + ind + "__endasm;\n";
      break;
    case 8:
      out += ind + "return " + r.Pick(kWords) + "[i] + (j << 2);\n";
      break;
    case 9:
      out += ind + "/* " + r.Pick(kComments) + " */\n";
      break;
    case 10:
      out += ind + "while (!TI)\n" + ind + "    ;\n";
      break;
    default:
      out += ind + r.Pick(kWords) + "_" + std::to_string(r.Below(100)) + " += " +
             std::to_string(r.Below(10)) + ";\n";
      break;
  }
}

}  // namespace

std::string GenerateAsmSource(size_t bytes, uint32_t seed) {
  Rng r(seed);
  std::string out;
  // The spare 256 bytes give the last piece room to run past the target before the cut.
  out.reserve(bytes + 256);
  out += "\t.module\tbench\n\t.area\tCSEG\t(CODE)\n";
  while (out.size() < bytes) AsmLine(r, out);
  // The loop ends at or beyond the target, so this only shortens. It may cut the last line in the
  // middle, and a size below the header's length cuts the header itself.
  out.resize(bytes);
  return out;
}

std::string GenerateCSource(size_t bytes, uint32_t seed) {
  Rng r(seed);
  std::string out;
  out.reserve(bytes + 256);
  int depth = 0;
  while (out.size() < bytes) CLine(r, out, depth);
  out.resize(bytes);
  return out;
}

std::string GenerateBuildableAsm(size_t bytes, uint32_t seed) {
  Rng r(seed);
  std::string out = "; generated: every line assembles\n\t.area\tCODE\t(ABS,CODE)\n\t.org\t0\n";
  // Counts up for each loop, so every L label is defined exactly once; random names could collide
  // and stop the assembler.
  int label = 0;
  while (out.size() < bytes) {
    // One draw from 0 to 7 serves as register number, port bit and address offset, and is valid
    // for each. It is taken on every pass, even when the chosen case ignores it.
    const int reg = static_cast<int>(r.Below(8));
    switch (r.Below(12)) {
      case 0:
        out += "; ";
        out += r.Pick(kComments);
        out += "\n";
        break;
      case 1:
        // A short loop around one instruction.
        ++label;
        out += "L" + std::to_string(label) + ":\tinc\ta\n\tdjnz\tr" + std::to_string(reg) + ",L" +
               std::to_string(label) + "\n";
        break;
      case 2: out += "\tmov\ta,#" + Hex(r, 2) + "\t; " + r.Pick(kComments) + "\n"; break;
      case 3: out += "\tadd\ta,r" + std::to_string(reg) + "\n"; break;
      case 4: out += "\tmov\tr" + std::to_string(reg) + ",a\n"; break;
      case 5: out += "\tmov\tdptr,#" + Hex(r, 4) + "\n\tmovx\t@dptr,a\n"; break;
      case 6: out += "\tcpl\tp1." + std::to_string(reg) + "\n"; break;
      case 7: out += "\tlcall\tsub\n"; break;
      case 8: out += "\tsetb\tc\n\taddc\ta,#1\n"; break;
      // The decimal sum is written after "0x", so reg 7 gives 37 and the text 0x37: the addresses
      // run from 0x30 to 0x37.
      case 9: out += "\tmov\t0x" + std::to_string(30 + reg) + ",a\n"; break;
      case 10: out += "\tnop\n"; break;
      default: out += "\tmul\tab\n"; break;
    }
  }
  // Defines the target of every "lcall sub". It is added after the loop and nothing is cut, so the
  // result is somewhat longer than `bytes`.
  return out + "sub:\tret\n";
}
