// The 8051 instruction table and its lookups.
#include "core/isa8051.h"

#include <cstdio>

#include "core/asciicase.h"

// Operands in the operation column: Rn a register of the active bank, (x) the byte at
// address x of the internal RAM, (Ri) the byte that R0 or R1 points to, XRAM(x) external
// RAM, CODE(x) program memory, bit a bit address, / its complement.
const InsnForm kInsnForms[111] = {
    // Arithmetic
    {"ADD", "A,Rn", 0x28, 8, 1, 1, 1, "XXXX", "A ← A + Rn"},
    {"ADD", "A,direct", 0x25, 1, 1, 2, 1, "XXXX", "A ← A + (direct)"},
    {"ADD", "A,@Ri", 0x26, 2, 1, 1, 1, "XXXX", "A ← A + (Ri)"},
    {"ADD", "A,#data", 0x24, 1, 1, 2, 1, "XXXX", "A ← A + data"},
    {"ADDC", "A,Rn", 0x38, 8, 1, 1, 1, "XXXX", "A ← A + Rn + C"},
    {"ADDC", "A,direct", 0x35, 1, 1, 2, 1, "XXXX", "A ← A + (direct) + C"},
    {"ADDC", "A,@Ri", 0x36, 2, 1, 1, 1, "XXXX", "A ← A + (Ri) + C"},
    {"ADDC", "A,#data", 0x34, 1, 1, 2, 1, "XXXX", "A ← A + data + C"},
    {"SUBB", "A,Rn", 0x98, 8, 1, 1, 1, "XXXX", "A ← A − Rn − C"},
    {"SUBB", "A,direct", 0x95, 1, 1, 2, 1, "XXXX", "A ← A − (direct) − C"},
    {"SUBB", "A,@Ri", 0x96, 2, 1, 1, 1, "XXXX", "A ← A − (Ri) − C"},
    {"SUBB", "A,#data", 0x94, 1, 1, 2, 1, "XXXX", "A ← A − data − C"},
    {"INC", "A", 0x04, 1, 1, 1, 1, "---X", "A ← A + 1"},
    {"INC", "Rn", 0x08, 8, 1, 1, 1, "----", "Rn ← Rn + 1"},
    {"INC", "direct", 0x05, 1, 1, 2, 1, "----", "(direct) ← (direct) + 1"},
    {"INC", "@Ri", 0x06, 2, 1, 1, 1, "----", "(Ri) ← (Ri) + 1"},
    {"DEC", "A", 0x14, 1, 1, 1, 1, "---X", "A ← A − 1"},
    {"DEC", "Rn", 0x18, 8, 1, 1, 1, "----", "Rn ← Rn − 1"},
    {"DEC", "direct", 0x15, 1, 1, 2, 1, "----", "(direct) ← (direct) − 1"},
    {"DEC", "@Ri", 0x16, 2, 1, 1, 1, "----", "(Ri) ← (Ri) − 1"},
    {"INC", "DPTR", 0xA3, 1, 1, 1, 2, "----", "DPTR ← DPTR + 1"},
    {"MUL", "AB", 0xA4, 1, 1, 1, 4, "0-XX", "B:A ← A × B (OV: Produkt > 255)"},
    {"DIV", "AB", 0x84, 1, 1, 1, 4, "0-XX", "A ← A / B, B ← Rest (OV: B war 0)"},
    {"DA", "A", 0xD4, 1, 1, 1, 1, "X--X", "A ← A als zwei BCD-Ziffern korrigiert"},
    // Logic
    {"ANL", "A,Rn", 0x58, 8, 1, 1, 1, "---X", "A ← A UND Rn"},
    {"ANL", "A,direct", 0x55, 1, 1, 2, 1, "---X", "A ← A UND (direct)"},
    {"ANL", "A,@Ri", 0x56, 2, 1, 1, 1, "---X", "A ← A UND (Ri)"},
    {"ANL", "A,#data", 0x54, 1, 1, 2, 1, "---X", "A ← A UND data"},
    {"ANL", "direct,A", 0x52, 1, 1, 2, 1, "----", "(direct) ← (direct) UND A"},
    {"ANL", "direct,#data", 0x53, 1, 1, 3, 2, "----", "(direct) ← (direct) UND data"},
    {"ORL", "A,Rn", 0x48, 8, 1, 1, 1, "---X", "A ← A ODER Rn"},
    {"ORL", "A,direct", 0x45, 1, 1, 2, 1, "---X", "A ← A ODER (direct)"},
    {"ORL", "A,@Ri", 0x46, 2, 1, 1, 1, "---X", "A ← A ODER (Ri)"},
    {"ORL", "A,#data", 0x44, 1, 1, 2, 1, "---X", "A ← A ODER data"},
    {"ORL", "direct,A", 0x42, 1, 1, 2, 1, "----", "(direct) ← (direct) ODER A"},
    {"ORL", "direct,#data", 0x43, 1, 1, 3, 2, "----", "(direct) ← (direct) ODER data"},
    {"XRL", "A,Rn", 0x68, 8, 1, 1, 1, "---X", "A ← A XOR Rn"},
    {"XRL", "A,direct", 0x65, 1, 1, 2, 1, "---X", "A ← A XOR (direct)"},
    {"XRL", "A,@Ri", 0x66, 2, 1, 1, 1, "---X", "A ← A XOR (Ri)"},
    {"XRL", "A,#data", 0x64, 1, 1, 2, 1, "---X", "A ← A XOR data"},
    {"XRL", "direct,A", 0x62, 1, 1, 2, 1, "----", "(direct) ← (direct) XOR A"},
    {"XRL", "direct,#data", 0x63, 1, 1, 3, 2, "----", "(direct) ← (direct) XOR data"},
    {"CLR", "A", 0xE4, 1, 1, 1, 1, "---0", "A ← 0"},
    {"CPL", "A", 0xF4, 1, 1, 1, 1, "----", "A ← NICHT A"},
    {"RL", "A", 0x23, 1, 1, 1, 1, "----", "A um ein Bit nach links rotieren (Bit 7 → Bit 0)"},
    {"RLC", "A", 0x33, 1, 1, 1, 1, "X--X", "C:A um ein Bit nach links rotieren (Bit 7 → C → Bit 0)"},
    {"RR", "A", 0x03, 1, 1, 1, 1, "----", "A um ein Bit nach rechts rotieren (Bit 0 → Bit 7)"},
    {"RRC", "A", 0x13, 1, 1, 1, 1, "X--X", "A:C um ein Bit nach rechts rotieren (Bit 0 → C → Bit 7)"},
    {"SWAP", "A", 0xC4, 1, 1, 1, 1, "----", "A(7..4) ↔ A(3..0)"},
    // Data transfer
    {"MOV", "A,Rn", 0xE8, 8, 1, 1, 1, "---X", "A ← Rn"},
    {"MOV", "A,direct", 0xE5, 1, 1, 2, 1, "---X", "A ← (direct)"},
    {"MOV", "A,@Ri", 0xE6, 2, 1, 1, 1, "---X", "A ← (Ri)"},
    {"MOV", "A,#data", 0x74, 1, 1, 2, 1, "---X", "A ← data"},
    {"MOV", "Rn,A", 0xF8, 8, 1, 1, 1, "----", "Rn ← A"},
    {"MOV", "Rn,direct", 0xA8, 8, 1, 2, 2, "----", "Rn ← (direct)"},
    {"MOV", "Rn,#data", 0x78, 8, 1, 2, 1, "----", "Rn ← data"},
    {"MOV", "direct,A", 0xF5, 1, 1, 2, 1, "----", "(direct) ← A"},
    {"MOV", "direct,Rn", 0x88, 8, 1, 2, 2, "----", "(direct) ← Rn"},
    {"MOV", "direct,direct", 0x85, 1, 1, 3, 2, "----",
     "(Ziel) ← (Quelle); im Code steht die Quelle vor dem Ziel"},
    {"MOV", "direct,@Ri", 0x86, 2, 1, 2, 2, "----", "(direct) ← (Ri)"},
    {"MOV", "direct,#data", 0x75, 1, 1, 3, 2, "----", "(direct) ← data"},
    {"MOV", "@Ri,A", 0xF6, 2, 1, 1, 1, "----", "(Ri) ← A"},
    {"MOV", "@Ri,direct", 0xA6, 2, 1, 2, 2, "----", "(Ri) ← (direct)"},
    {"MOV", "@Ri,#data", 0x76, 2, 1, 2, 1, "----", "(Ri) ← data"},
    {"MOV", "DPTR,#data16", 0x90, 1, 1, 3, 2, "----", "DPTR ← data16"},
    {"MOVC", "A,@A+DPTR", 0x93, 1, 1, 1, 2, "---X", "A ← CODE(A + DPTR)"},
    {"MOVC", "A,@A+PC", 0x83, 1, 1, 1, 2, "---X", "A ← CODE(A + PC), PC zeigt hinter den Befehl"},
    {"MOVX", "A,@Ri", 0xE2, 2, 1, 1, 2, "---X", "A ← XRAM(P2:Ri)"},
    {"MOVX", "A,@DPTR", 0xE0, 1, 1, 1, 2, "---X", "A ← XRAM(DPTR)"},
    {"MOVX", "@Ri,A", 0xF2, 2, 1, 1, 2, "----", "XRAM(P2:Ri) ← A"},
    {"MOVX", "@DPTR,A", 0xF0, 1, 1, 1, 2, "----", "XRAM(DPTR) ← A"},
    {"PUSH", "direct", 0xC0, 1, 1, 2, 2, "----", "SP ← SP + 1, (SP) ← (direct)"},
    {"POP", "direct", 0xD0, 1, 1, 2, 2, "----", "(direct) ← (SP), SP ← SP − 1"},
    {"XCH", "A,Rn", 0xC8, 8, 1, 1, 1, "---X", "A ↔ Rn"},
    {"XCH", "A,direct", 0xC5, 1, 1, 2, 1, "---X", "A ↔ (direct)"},
    {"XCH", "A,@Ri", 0xC6, 2, 1, 1, 1, "---X", "A ↔ (Ri)"},
    {"XCHD", "A,@Ri", 0xD6, 2, 1, 1, 1, "---X", "A(3..0) ↔ (Ri)(3..0)"},
    // Bit operations
    {"CLR", "C", 0xC3, 1, 1, 1, 1, "0---", "C ← 0"},
    {"CLR", "bit", 0xC2, 1, 1, 2, 1, "----", "bit ← 0"},
    {"SETB", "C", 0xD3, 1, 1, 1, 1, "1---", "C ← 1"},
    {"SETB", "bit", 0xD2, 1, 1, 2, 1, "----", "bit ← 1"},
    {"CPL", "C", 0xB3, 1, 1, 1, 1, "X---", "C ← NICHT C"},
    {"CPL", "bit", 0xB2, 1, 1, 2, 1, "----", "bit ← NICHT bit"},
    {"ANL", "C,bit", 0x82, 1, 1, 2, 2, "X---", "C ← C UND bit"},
    {"ANL", "C,/bit", 0xB0, 1, 1, 2, 2, "X---", "C ← C UND NICHT bit"},
    {"ORL", "C,bit", 0x72, 1, 1, 2, 2, "X---", "C ← C ODER bit"},
    {"ORL", "C,/bit", 0xA0, 1, 1, 2, 2, "X---", "C ← C ODER NICHT bit"},
    {"MOV", "C,bit", 0xA2, 1, 1, 2, 1, "X---", "C ← bit"},
    {"MOV", "bit,C", 0x92, 1, 1, 2, 2, "----", "bit ← C"},
    {"JC", "rel", 0x40, 1, 1, 2, 2, "----", "wenn C = 1: PC ← PC + rel"},
    {"JNC", "rel", 0x50, 1, 1, 2, 2, "----", "wenn C = 0: PC ← PC + rel"},
    {"JB", "bit,rel", 0x20, 1, 1, 3, 2, "----", "wenn bit = 1: PC ← PC + rel"},
    {"JNB", "bit,rel", 0x30, 1, 1, 3, 2, "----", "wenn bit = 0: PC ← PC + rel"},
    {"JBC", "bit,rel", 0x10, 1, 1, 3, 2, "----", "wenn bit = 1: bit ← 0, PC ← PC + rel"},
    // Program branching
    {"ACALL", "addr11", 0x11, 8, 0x20, 2, 2, "----",
     "Rücksprungadresse auf den Stack, PC(10..0) ← addr11"},
    {"LCALL", "addr16", 0x12, 1, 1, 3, 2, "----", "Rücksprungadresse auf den Stack, PC ← addr16"},
    {"RET", "", 0x22, 1, 1, 1, 2, "----", "PC ← Rücksprungadresse vom Stack"},
    {"RETI", "", 0x32, 1, 1, 1, 2, "----",
     "PC ← Rücksprungadresse vom Stack, Interrupt-Ebene freigeben"},
    {"AJMP", "addr11", 0x01, 8, 0x20, 2, 2, "----", "PC(10..0) ← addr11"},
    {"LJMP", "addr16", 0x02, 1, 1, 3, 2, "----", "PC ← addr16"},
    {"SJMP", "rel", 0x80, 1, 1, 2, 2, "----", "PC ← PC + rel"},
    {"JMP", "@A+DPTR", 0x73, 1, 1, 1, 2, "----", "PC ← A + DPTR"},
    {"JZ", "rel", 0x60, 1, 1, 2, 2, "----", "wenn A = 0: PC ← PC + rel"},
    {"JNZ", "rel", 0x70, 1, 1, 2, 2, "----", "wenn A ≠ 0: PC ← PC + rel"},
    {"CJNE", "A,direct,rel", 0xB5, 1, 1, 3, 2, "X---",
     "wenn A ≠ (direct): PC ← PC + rel; C ← (A < (direct))"},
    {"CJNE", "A,#data,rel", 0xB4, 1, 1, 3, 2, "X---",
     "wenn A ≠ data: PC ← PC + rel; C ← (A < data)"},
    {"CJNE", "Rn,#data,rel", 0xB8, 8, 1, 3, 2, "X---",
     "wenn Rn ≠ data: PC ← PC + rel; C ← (Rn < data)"},
    {"CJNE", "@Ri,#data,rel", 0xB6, 2, 1, 3, 2, "X---",
     "wenn (Ri) ≠ data: PC ← PC + rel; C ← ((Ri) < data)"},
    {"DJNZ", "Rn,rel", 0xD8, 8, 1, 2, 2, "----", "Rn ← Rn − 1; wenn Rn ≠ 0: PC ← PC + rel"},
    {"DJNZ", "direct,rel", 0xD5, 1, 1, 3, 2, "----",
     "(direct) ← (direct) − 1; wenn ≠ 0: PC ← PC + rel"},
    {"NOP", "", 0x00, 1, 1, 1, 1, "----", "nichts (ein Maschinenzyklus)"},
};

namespace {

// Pairs a mnemonic with its German line. The mnemonic must be in upper case, because
// MnemonicMeaning raises only the word it is given before comparing. Each mnemonic of kInsnForms
// has one entry here, so a new one in that table needs a line here too, or its meaning comes back
// empty.
struct Meaning {
  const char* mnemonic;
  const char* text;
};

// One line per mnemonic, in alphabetical order.
const Meaning kMeanings[] = {
    {"ACALL", "Unterprogramm im selben 2-KB-Block aufrufen"},
    {"ADD", "Addieren"},
    {"ADDC", "Addieren mit Übertrag (Carry)"},
    {"AJMP", "Springen im selben 2-KB-Block"},
    {"ANL", "Logisches UND"},
    {"CJNE", "Vergleichen und springen, wenn ungleich"},
    {"CLR", "Löschen (auf 0 setzen)"},
    {"CPL", "Komplementieren (jedes Bit umkehren)"},
    {"DA", "Dezimalkorrektur von A nach einer BCD-Addition"},
    {"DEC", "Um 1 vermindern"},
    {"DIV", "A durch B teilen: Quotient in A, Rest in B"},
    {"DJNZ", "Um 1 vermindern und springen, wenn nicht null"},
    {"INC", "Um 1 erhöhen"},
    {"JB", "Springen, wenn das Bit gesetzt ist"},
    {"JBC", "Springen und das Bit löschen, wenn es gesetzt ist"},
    {"JC", "Springen, wenn das Carry gesetzt ist"},
    {"JMP", "Indirekt springen nach A + DPTR"},
    {"JNB", "Springen, wenn das Bit nicht gesetzt ist"},
    {"JNC", "Springen, wenn das Carry nicht gesetzt ist"},
    {"JNZ", "Springen, wenn A nicht null ist"},
    {"JZ", "Springen, wenn A null ist"},
    {"LCALL", "Unterprogramm irgendwo im 64-KB-Programmspeicher aufrufen"},
    {"LJMP", "Springen irgendwohin im 64-KB-Programmspeicher"},
    {"MOV", "Byte oder Bit kopieren"},
    {"MOVC", "Byte aus dem Programmspeicher lesen"},
    {"MOVX", "Externen Datenspeicher lesen oder schreiben"},
    {"MUL", "A mal B: unteres Byte in A, oberes in B"},
    {"NOP", "Keine Operation"},
    {"ORL", "Logisches ODER"},
    {"POP", "Byte vom Stack holen"},
    {"PUSH", "Byte auf den Stack legen"},
    {"RET", "Rücksprung aus einem Unterprogramm"},
    {"RETI", "Rücksprung aus einer Interruptroutine"},
    {"RL", "A nach links rotieren"},
    {"RLC", "A durch das Carry nach links rotieren"},
    {"RR", "A nach rechts rotieren"},
    {"RRC", "A durch das Carry nach rechts rotieren"},
    {"SETB", "Bit setzen"},
    {"SJMP", "Kurzer Sprung relativ zum PC (−128 … +127)"},
    {"SUBB", "Subtrahieren mit Borgen (Carry)"},
    {"SWAP", "Die Halbbytes von A tauschen"},
    {"XCH", "A mit einem Byte tauschen"},
    {"XCHD", "Die unteren Halbbytes von A und @Ri tauschen"},
    {"XRL", "Logisches Exklusiv-ODER"},
};

// The form of each opcode byte, built once from the table.
struct Decoder {
  // The empty braces set all 256 entries to null, and an opcode that no form claims stays null.
  // That is how DecodeOpcode and InsnLength recognise 0xA5.
  const InsnForm* form[256] = {};
  Decoder() {
    // The loop variable must be a reference: the array keeps the address of each form, and a copy
    // would be gone after its round. ACALL starts at 0x11 with step 0x20 and count 8, so it fills
    // 0x11, 0x31 and so on up to 0xF1. If two forms claimed the same byte, the later one in the
    // table would silently take the entry.
    for (const InsnForm& f : kInsnForms)
      for (int i = 0; i < f.count; ++i) form[(f.opcode + i * f.step) & 0xFF] = &f;
  }
};

// The decoder is built on the first call and shared by all later ones. The language guarantees
// that this happens once, even when several threads call at the same time.
const Decoder& TheDecoder() {
  static const Decoder d;
  return d;
}

std::string Hex2(unsigned v) {
  char b[8];
  // The mask keeps the result at two digits whatever the caller computed: 0x128 would give "28".
  // Two digits and the terminating null fit well into the buffer.
  snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

}  // namespace

// Works from the fields of the form alone and not through the decoder, so it also holds for a copy
// of a form. For AJMP (0x01, step 0x20, count 8) the byte 0x61 matches at i = 3, while 0x62
// matches at no step and gives false.
bool InsnForm::HasOpcode(unsigned char byte) const {
  // The sum is computed as int and then cut to a byte. The highest opcode in the table is 0xFF,
  // from MOV Rn,A with 0xF8 + 7, so no present form wraps around.
  for (int i = 0; i < count; ++i)
    if (((opcode + i * step) & 0xFF) == byte) return true;
  return false;
}

std::string InsnForm::Text() const {
  // Forms without operands carry an empty string and not a null pointer, so reading the first
  // character is enough to tell them apart. RET thus comes out without a trailing blank.
  return *operands ? std::string(mnemonic) + " " + operands : std::string(mnemonic);
}

// The pointers lead into the constant table, so they stay valid for the whole run and the caller
// must not free them. They come in table order.
std::vector<const InsnForm*> FormsOf(const std::string& mnemonic) {
  // The table holds upper case only, so "mov" is raised to "MOV" first. After that the whole word
  // must match: a trailing blank or an operand makes the result empty.
  const std::string u = AsciiUpper(mnemonic);
  std::vector<const InsnForm*> forms;
  // The whole table is searched, since the forms of one mnemonic need not stand together: CLR A is
  // listed under logic, CLR C and CLR bit under the bit operations.
  for (const InsnForm& f : kInsnForms)
    if (u == f.mnemonic) forms.push_back(&f);
  return forms;
}

// An unsigned char can only be 0 to 255, which is exactly the size of the array, so no range check
// is needed. The caller must expect null.
const InsnForm* DecodeOpcode(unsigned char byte) { return TheDecoder().form[byte]; }

int InsnLength(unsigned char byte) {
  const InsnForm* f = DecodeOpcode(byte);
  // A caller that steps through code by this length has to treat 0 on its own, or it would stay at
  // the same address. 0x02 (LJMP) gives 3 and 0x00 (NOP) gives 1.
  return f ? f->bytes : 0;
}

// Searches from front to back, so the alphabetical order of the list serves the reader and the
// lookup does not depend on it.
std::string MnemonicMeaning(const std::string& mnemonic) {
  const std::string u = AsciiUpper(mnemonic);
  for (const Meaning& m : kMeanings)
    if (u == m.mnemonic) return m.text;
  // An unknown word is no error here; the caller tells it by the empty text.
  return "";
}

// Chooses among three spellings by count and step: a single opcode, a run of neighbours, or a
// spaced series.
std::string OpcodeText(const InsnForm& f) {
  // Must come before the test of the step, because single opcodes also have step 1 and would
  // otherwise be written as a range from the byte to itself.
  if (f.count == 1) return Hex2(f.opcode);
  // The first opcode is already counted, hence count - 1: ADD A,Rn gives 0x28 + 7 = 0x2F, and AJMP
  // gives 0x01 + 7 * 0x20 = 0xE1.
  const unsigned last = f.opcode + (f.count - 1) * f.step;
  // The dash is one character but three bytes in UTF-8, so "28–2F" is five columns wide and seven
  // bytes long. Code that pads this text must count characters.
  if (f.step == 1) return Hex2(f.opcode) + "–" + Hex2(last);
  // A range would be wrong here, because the bytes in between belong to other instructions: 0x02,
  // right after the first AJMP, is LJMP. The spelling shows the first two and the last opcode, so
  // it needs a form with more than two; in the table only AJMP and ACALL get here, with eight
  // each.
  return Hex2(f.opcode) + ", " + Hex2(f.opcode + f.step) + ", …, " + Hex2(last);
}

// Turns the four flag characters into names and leaves out the flags that are not touched. "0-XX"
// of MUL becomes "CY=0 OV P", and "---0" of CLR A becomes "P=0".
std::string FlagsText(const InsnForm& f) {
  // The order must match the positions in InsnForm::flags, because the same index is used for
  // both.
  static const char* const names[4] = {"CY", "AC", "OV", "P"};
  std::string t;
  // Reads exactly four characters without looking for the end of the string, so each form in the
  // table must give all four.
  for (int i = 0; i < 4; ++i) {
    const char e = f.flags[i];
    if (e == '-') continue;
    // The blank is set before a name and only when one is already there, so skipped flags leave no
    // blanks at the start, the end or in between.
    if (!t.empty()) t += ' ';
    t += names[i];
    // Only a fixed result is spelled out. An 'X' depends on the operands, so the name stands
    // alone.
    if (e == '0' || e == '1') t += std::string("=") + e;
  }
  // Text is empty only when all four characters were '-', as for NOP; the dash then shows that no
  // flag changes, where an empty field could look like a gap.
  return t.empty() ? "–" : t;
}
