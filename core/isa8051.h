// The instruction set of the classic 8051 core as data: every operand form with its
// opcodes, length, machine cycles and the flags it changes, and lookups by name and byte.
#pragma once
#include <string>
#include <vector>

// One operand form of an instruction, as the 8051 instruction tables list them
// ("MOV A,@Ri"). A form with a register in its opcode covers several opcodes: Rn eight
// (R0..R7 in the low three bits), @Ri two (@R0, @R1), and AJMP/ACALL eight, one for
// each 256-byte page of the 2 KB block (the page in the top three bits).
struct InsnForm {
  const char* mnemonic;   // upper case: "MOV"
  const char* operands;   // the pattern: "A,@Ri", "direct,#data", "rel"; "" for none
  unsigned char opcode;   // the first of its opcodes
  unsigned char count;    // how many opcodes: 1, 2 or 8
  unsigned char step;     // distance between them: 1, or 0x20 for AJMP/ACALL
  unsigned char bytes;    // length of the instruction
  unsigned char cycles;   // machine cycles of 12 oscillator clocks (classic core)
  // What the instruction does to CY, AC, OV and P, in that order: '-' leaves the flag,
  // 'X' sets or clears it by the result, '0' clears it, '1' sets it. P follows the
  // parity of A, so every form that changes A changes P, but for RL, RR, SWAP and
  // CPL, which keep the number of ones even or odd. A form that writes PSW itself as
  // `direct` or `bit` changes the flag it writes; the table does not list that.
  const char* flags;
  const char* operation;  // what it does, in short: "A ← A + Rn + C"

  // True when `byte` is one of the opcodes of this form.
  bool HasOpcode(unsigned char byte) const;
  // "MOV A,@Ri" (the mnemonic alone for a form without operands).
  std::string Text() const;
};

// All 111 operand forms, grouped as the usual tables do: arithmetic, logic, data
// transfer, bit operations, program branching. 255 opcodes; 0xA5 is undefined.
extern const InsnForm kInsnForms[111];

// The forms of a mnemonic, given in any case; empty for a word that is none.
std::vector<const InsnForm*> FormsOf(const std::string& mnemonic);

// The form an opcode byte starts; null for 0xA5.
const InsnForm* DecodeOpcode(unsigned char byte);

// Length in bytes of the instruction that starts with `byte`; 0 for 0xA5.
int InsnLength(unsigned char byte);

// What the mnemonic does, in one German line ("Dekrementieren und springen, wenn nicht
// null"); empty for a word that is no mnemonic.
std::string MnemonicMeaning(const std::string& mnemonic);

// The opcodes of a form as text: "24", "28–2F" for a register range, "01, 21, …, E1"
// for the pages of AJMP.
std::string OpcodeText(const InsnForm& f);

// The flags a form changes, as text: "CY AC OV P", "CY=0 OV P"; "–" for none.
std::string FlagsText(const InsnForm& f);
