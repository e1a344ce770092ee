// The help texts on instructions, registers, compiler keywords and document symbols.
#include "core/help8051.h"

#include <algorithm>
#include <cstdio>

#include "core/asciicase.h"
#include "core/isa8051.h"
#include "core/srcmap.h"

namespace {

// Characters, not bytes, of UTF-8 text.
size_t Width(const std::string& s) {
  size_t n = 0;
  // Counts the bytes that do not continue a UTF-8 character, so "–" with its three bytes counts as
  // 1.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// `s` filled up with blanks to `width` characters.
std::string Pad(const std::string& s, size_t width) {
  // A text that is already too wide is returned unchanged, never cut, so a column that needs a gap
  // must be given a width beyond its longest entry.
  const size_t w = Width(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

std::string Hex(unsigned v) {
  char b[16];
  snprintf(b, sizeof b, "0x%02X", v);
  return b;
}

bool IsWordChar(char c, SourceLang lang) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
    return true;
  // In assembler "P1.3" is one word; in C the dot ends it. Letters outside ASCII end a word in
  // both.
  return lang == SourceLang::Asm && (c == '.' || c == '$');
}

// "P3_7 RD" without the name the bit already shows.
std::string OtherNames(const SfrBit& b) {
  std::string t;
  // Leaves out only the exact spelling of the name: with the C names "P3_7 RD" and the bit name
  // RD, "P3_7" remains.
  for (const std::string& c : SplitNames(b.c_names))
    if (c != b.name) t += (t.empty() ? "" : ", ") + c;
  return t;
}

// One row per bit, bit 7 first.
void AddBitRows(const Sfr& s, std::vector<std::string>& lines) {
  bool any = false;
  // A register without a single named bit gets no table, not even the heading.
  for (const SfrBit& b : s.bits) any = any || !b.name.empty();
  if (!any) return;
  lines.push_back(s.BitAddressable() ? "Bit  Name    Adresse  Bedeutung" : "Bit  Name    Bedeutung");
  for (int n = 7; n >= 0; --n) {
    const SfrBit& b = s.bits[n];
    // The widths match the heading: five characters for the bit number, eight for the name and
    // nine for the address, which appears only for bit-addressable registers. Pad counts
    // characters, so the dash for an unnamed bit does not shift the row.
    std::string row = "  " + std::to_string(n) + "  " + Pad(b.name.empty() ? "–" : b.name, 8);
    if (s.BitAddressable()) row += Pad(Hex(s.BitAddress(n)), 9);
    row += b.meaning;
    const std::string other = OtherNames(b);
    if (!other.empty()) row += " (C: " + other + ")";
    lines.push_back(row);
  }
}

std::string ResetLine(const Sfr& s) {
  return "Adresse " + Hex(s.addr) + ", nach Reset " + s.ResetText() + ", " +
         (s.BitAddressable() ? "bitadressierbar" : "nicht bitadressierbar") + " (" + s.chip + ")";
}

// For C: the spelling SDCC declares, where `word` differs from it.
void AddCaseHint(const std::string& word, const std::string& declared, SourceLang lang,
                 std::vector<std::string>& lines) {
  // C distinguishes upper and lower case, so a word found under another spelling would not compile
  // as typed. Assembler words get no such hint.
  if (lang == SourceLang::C && word != declared)
    lines.push_back("Achtung: SDCC deklariert nur \"" + declared + "\"; \"" + word +
                    "\" ist in C ein anderer, unbekannter Name.");
}

HelpText SfrRegisterHelp(const Sfr& s, const std::string& word, SourceLang lang) {
  HelpText h;
  h.title = s.name + " – " + s.meaning;
  h.lines.push_back(ResetLine(s));
  h.lines.push_back("In C: " + s.name + (s.assembler_knows ? ", im Assembler: " + AsciiLower(s.name) : ""));
  AddCaseHint(word, s.name, lang, h.lines);
  AddBitRows(s, h.lines);
  return h;
}

// The name of `b` that `word` is, in SDCC's spelling; the first C name otherwise.
std::string DeclaredName(const SfrBit& b, const std::string& word) {
  // With the names "P3_7 RD", the word "rd" gives "RD", while a word that matches neither gives
  // "P3_7". Empty when the bit has no C name.
  const std::vector<std::string> names = SplitNames(b.c_names);
  for (const std::string& c : names)
    if (SameIgnoringCase(c, word)) return c;
  return names.empty() ? "" : names.front();
}

// Serves bits and masks alike. The reference must have been found, since r.sfr is used without a
// check.
HelpText SfrBitHelp(const SfrBitRef& r, const std::string& word, SourceLang lang) {
  const Sfr& s = *r.sfr;
  const SfrBit& b = r.info();
  const std::string where = s.name + "." + std::to_string(r.bit);
  HelpText h;
  h.title = (b.name.empty() ? where : b.name) + " – " + b.meaning;
  std::string at = "Bit " + std::to_string(r.bit) + " von " + s.name + " (" + Hex(s.addr) + ")";
  if (s.BitAddressable()) at += ", Bitadresse " + Hex(s.BitAddress(r.bit));
  // The reset text is written with bit 7 first, so bit 2 stands at index 5. A text that does not
  // have exactly eight characters counts as undefined for every bit.
  const char reset = s.reset.size() == 8 ? s.reset[7 - r.bit] : 'x';
  at += std::string(", nach Reset ") + (reset == 'x' ? "undefiniert" : std::string(1, reset));
  h.lines.push_back(at);

  // What the C name stands for depends on the register: in a bit-addressable one it is the bit
  // itself, otherwise a mask, for bit 4 the value 0x10.
  const std::string c_name = DeclaredName(b, word);
  std::string names;
  if (!c_name.empty())
    names = s.BitAddressable() ? "In C: " + c_name : "In C die Maske " + c_name + " (" +
                                                         Hex(1u << r.bit) + ")";
  if (s.BitAddressable() && s.assembler_knows) {
    // The form register.bit in lower case is always given; a name of the assembler's own goes
    // before it when there is one.
    const std::string as = (b.asm_name.empty() ? "" : b.asm_name + " oder ") + AsciiLower(where);
    names += (names.empty() ? "Im Assembler: " : ", im Assembler: ") + as;
  }
  if (!names.empty()) h.lines.push_back(names);
  // A bit is not a C name unless SDCC's headers declare it so.
  if (!c_name.empty()) AddCaseHint(word, c_name, lang, h.lines);
  h.lines.push_back("");
  h.lines.push_back(s.name + " – " + s.meaning + ":");
  AddBitRows(s, h.lines);
  return h;
}

// Registers of the core that are no SFR of their own.
HelpText CoreRegisterHelp(const std::string& word, const SfrSet& sfrs, SourceLang lang) {
  // Compared in upper case, so "dptr" and "DPTR" are the same. A word that is no core register
  // leaves the help empty, which callers take as not found.
  const std::string u = AsciiUpper(word);
  HelpText h;
  if (u.size() == 2 && u[0] == 'R' && u[1] >= '0' && u[1] <= '7') {
    const int n = u[1] - '0';
    h.title = u + " – Register " + std::to_string(n) + " der aktiven Registerbank";
    std::string at = "Adresse";
    // The four banks lie one after the other from address 0, eight bytes each: R3 in bank 2 is at
    // 2 * 8 + 3 = 19, or 0x13.
    for (int bank = 0; bank < 4; ++bank)
      at += (bank ? ", " : " ") + Hex(static_cast<unsigned>(bank * 8 + n)) + " (Bank " +
            std::to_string(bank) + ")";
    h.lines.push_back(at);
    h.lines.push_back("Die Bank wählen RS1 und RS0 in PSW.");
    // The 8051 can use only R0 and R1 as pointers for indirect access.
    if (n < 2) h.lines.push_back("@" + u + " adressiert das interne RAM indirekt.");
  } else if (u == "A") {
    if (const Sfr* acc = sfrs.Find("ACC")) {
      // The register's own name is passed as the word, so that AddCaseHint finds no difference and
      // does not warn about the "A" that was asked for. The title is replaced afterwards. If the
      // set has no ACC, the help stays empty.
      h = SfrRegisterHelp(*acc, acc->name, lang);
      h.title = "A – Akkumulator, als SFR ACC";
    }
  } else if (u == "C") {
    if (const SfrBitRef cy = sfrs.FindBit("CY")) {
      h = SfrBitHelp(cy, "CY", lang);
      h.title = "C – Carry, das Bit CY in PSW";
    }
  } else if (u == "DPTR") {
    h.title = "DPTR – Datenzeiger, 16 Bit aus DPH und DPL";
    h.lines.push_back("Adresse für MOVX @DPTR und MOVC @A+DPTR, Ziel von JMP @A+DPTR");
  } else if (u == "AB") {
    h.title = "AB – A und B zusammen, Operand von MUL und DIV";
  } else if (u == "PC") {
    h.title = "PC – Programmzähler, Adresse des nächsten Befehls";
    h.lines.push_back("Basis von MOVC A,@A+PC");
  }
  return h;
}

}  // namespace

std::string HelpText::Joined() const {
  // Line ends go between the parts only, so the text does not end with one.
  std::string t = title;
  for (const std::string& l : lines) t += "\n" + l;
  return t;
}

std::string WordAt(const std::string& line, size_t col, SourceLang lang) {
  if (col > line.size()) col = line.size();
  size_t b = col, e = col;
  // A cursor directly behind a word still belongs to it: in "mov a" column 3 is the blank, and the
  // result is "mov". If neither side holds a word character, there is no word. A column past the
  // end was moved to the end above.
  if (!(col < line.size() && IsWordChar(line[col], lang))) {
    if (col == 0 || !IsWordChar(line[col - 1], lang)) return "";
  }
  while (b > 0 && IsWordChar(line[b - 1], lang)) --b;
  while (e < line.size() && IsWordChar(line[e], lang)) ++e;
  return line.substr(b, e - b);
}

HelpText MnemonicHelp(const std::string& mnemonic) {
  const std::vector<const InsnForm*> forms = FormsOf(mnemonic);
  HelpText h;
  // The empty help tells HelpFor that the word is no mnemonic.
  if (forms.empty()) return h;
  h.title = std::string(forms[0]->mnemonic) + " – " + MnemonicMeaning(mnemonic);
  // The starting widths are the lengths of the headings "Form" and "Opcode", so short entries
  // cannot make a column narrower than its heading. Both columns need their final width before the
  // first row is written.
  size_t form_w = 4, op_w = 6;
  for (const InsnForm* f : forms) {
    form_w = std::max(form_w, Width(f->Text()));
    op_w = std::max(op_w, Width(OpcodeText(*f)));
  }
  // The fixed columns have to agree with the rows below: "Byte" and its gap take 6 characters,
  // "Zyklen" and its gap 8, the flags 12.
  h.lines.push_back(Pad("Form", form_w + 2) + "Byte  Zyklen  " + Pad("Opcode", op_w + 2) +
                    Pad("Flags", 12) + "Wirkung");
  for (const InsnForm* f : forms)
    h.lines.push_back(Pad(f->Text(), form_w + 2) + Pad(std::to_string(f->bytes), 6) +
                      Pad(std::to_string(f->cycles), 8) + Pad(OpcodeText(*f), op_w + 2) +
                      Pad(FlagsText(*f), 12) + f->operation);
  h.lines.push_back("Zyklen: Maschinenzyklen zu 12 Takten des Oszillators (klassischer 8051).");
  return h;
}

// The order decides which help wins: a register of the set, then a bit, then a mask, and the core
// registers only when the set knows none of these.
HelpText RegisterHelp(const std::string& word, const SfrSet& sfrs, SourceLang lang) {
  if (word.empty()) return {};
  if (const Sfr* s = sfrs.Find(word)) return SfrRegisterHelp(*s, word, lang);
  if (const SfrBitRef b = sfrs.FindBit(word)) return SfrBitHelp(b, word, lang);
  if (const SfrBitRef m = sfrs.FindMask(word)) return SfrBitHelp(m, word, lang);
  return CoreRegisterHelp(word, sfrs, lang);
}

// Entries whose last field is false are words that SDCC does not take as keywords; they are listed
// so that KeywordHelp can explain them instead of finding nothing.
const std::vector<SdccKeyword>& SdccKeywords() {
  static const std::vector<SdccKeyword> k = {
      {"__sfr", "Deklariert ein Sonderfunktionsregister (8 Bit) an seiner Adresse.",
       "__sfr __at (0x80) P0;", true},
      {"__sfr16", "Deklariert zwei SFR als ein 16-Bit-Register; die Adresse nennt das obere, dann das untere Byte.",
       "__sfr16 __at (0x8C8A) TMR0;", true},
      {"__sfr32", "Deklariert vier SFR als ein 32-Bit-Register.",
       "__sfr32 __at (0x8C8A8B89) TIMERS;", true},
      {"__sbit", "Deklariert ein einzelnes Bit eines bitadressierbaren SFR, an seiner Bitadresse.",
       "__sbit __at (0xD7) CARRY;", true},
      {"__bit", "Datentyp und Speicherbereich: ein Bit im bitadressierbaren RAM (0x20 bis 0x2F).",
       "__bit flag;", true},
      {"__at", "Legt eine Variable an eine feste Adresse; ohne Initialisierung reserviert SDCC dort keinen Platz.",
       "__xdata __at (0x7FFE) unsigned int chksum;", true},
      {"__interrupt", "Macht die Funktion zur Interruptroutine; die Nummer n wählt den Vektor 0x0003 + 8·n.",
       "void timer0_isr(void) __interrupt (1) {}", true},
      {"__using", "Die Funktion arbeitet mit dieser Registerbank (0 bis 3) und sichert R0 bis R7 nicht.",
       "void timer1_isr(void) __interrupt (3) __using (1) {}", true},
      {"__critical", "Sperrt die Interrupts für die Funktion oder den Block und stellt danach den alten Zustand her.",
       "void f(void) __critical {}", true},
      {"__reentrant", "Parameter und lokale Variablen liegen auf dem Stack: die Funktion darf sich selbst unterbrechen oder aufrufen.",
       "int f(int i) __reentrant { return i; }", true},
      {"__naked", "Die Funktion bekommt weder Prolog noch Epilog: Register sichern und RET schreibt der Programmierer selbst.",
       "void f(void) __naked { __asm__ (\"ret\"); }", true},
      {"__data", "Speicherbereich: direkt adressierbares internes RAM (0x00 bis 0x7F); Vorgabe im Small-Modell.",
       "__data unsigned char x;", true},
      {"__near", "Wie __data: direkt adressierbares internes RAM.", "__near unsigned char x;", true},
      {"__idata", "Speicherbereich: indirekt über @R0/@R1 adressiertes internes RAM (bis 0xFF); dort liegt auch der Stack.",
       "__idata unsigned char x;", true},
      {"__pdata", "Speicherbereich: eine 256-Byte-Seite des externen RAM, über MOVX @Ri (Seite aus P2); Vorgabe im Medium-Modell.",
       "__pdata unsigned char x;", true},
      {"__xdata", "Speicherbereich: externes RAM (bis 64 KB, über DPTR); Vorgabe im Large-Modell.",
       "__xdata unsigned char x;", true},
      {"__far", "Wie __xdata: externes RAM.", "__far unsigned char x;", true},
      {"__code", "Speicherbereich: Programmspeicher, nur lesbar (MOVC).",
       "__code const char table[] = {1, 2, 3};", true},
      {"__asm", "Beginnt Assemblercode im C-Quelltext, bis __endasm;.",
       "void f(void) { __asm\n  nop\n__endasm; }", true},
      {"__endasm", "Beendet den mit __asm begonnenen Assemblercode.",
       "void f(void) { __asm\n  nop\n__endasm; }", true},
      {"__asm__", "Assemblercode als Zeichenkette, Zeilen getrennt durch \\n.",
       "void f(void) { __asm__ (\"nop\"); }", true},
      {"asm", "Kein Schlüsselwort von SDCC für den 8051, es hält asm (...) für einen Funktionsaufruf: Assemblercode steht in __asm__ (\"...\") oder __asm ... __endasm;.",
       "void f(void) { asm (\"nop\"); }", false},
      {"__banked", "Die Funktion liegt in einer anderen Code-Bank und wird über ein Trampolin aufgerufen (Bankswitching).",
       "void f(void) __banked {}", true},
      {"__addressmod", "Deklariert einen eigenen Speicherbereich samt der Funktion, die seine Bank einschaltet.",
       "void setb0(void);\n__addressmod setb0 spaceb0;", true},
      {"__bdata", "Kein Schlüsselwort von SDCC, es lehnt das Wort ab: Bitvariablen deklariert __bit, Bits eines SFR __sbit.",
       "__bdata unsigned char x;", false},
      {"__small", "Kein Schlüsselwort von SDCC, es lehnt das Wort ab: das Speichermodell wählt die Option --model-small.",
       "void f(void) __small {}", false},
      {"__compact", "Kein Schlüsselwort von SDCC, es lehnt das Wort ab: das Speichermodell wählt die Option --model-medium.",
       "void f(void) __compact {}", false},
      {"__large", "Kein Schlüsselwort von SDCC, es lehnt das Wort ab: das Speichermodell wählt die Option --model-large.",
       "void f(void) __large {}", false},
  };
  return k;
}

HelpText KeywordHelp(const std::string& word) {
  HelpText h;
  for (const SdccKeyword& k : SdccKeywords()) {
    // Compared exactly, including case, since C keywords have only one spelling.
    if (word != k.word) continue;
    h.title = std::string(k.word) + (k.accepted ? " – Schlüsselwort von SDCC" : " – unbekannt für SDCC");
    h.lines.push_back(k.meaning);
    // The example is shown only for accepted words; for the others it would be code that does not
    // work with SDCC.
    if (k.accepted) {
      h.lines.push_back("Beispiel:");
      // An example may span several lines, and each one needs its own indentation.
      for (const std::string& l : SplitLines(k.example)) h.lines.push_back("  " + l);
    }
    break;
  }
  return h;
}

HelpText SymbolHelp(const Symbol& symbol, bool label, const std::string& definition_line) {
  HelpText h;
  h.title = (label ? "Label " : "Variable ") + symbol.name;
  h.lines.push_back("Definiert in Zeile " + std::to_string(symbol.line) + ":");
  // Tabs to blanks, so that the line reads the same in any widget.
  std::string l;
  for (char c : definition_line) {
    // Fills up to the next multiple of 8: after 3 characters a tab becomes 5 blanks, at column 8
    // it becomes 8. The indentation is added only afterwards, so the tab stops count from the
    // start of the source line.
    if (c == '\t') l += std::string(8 - Width(l) % 8, ' ');
    else if (c != '\r' && c != '\n') l += c;
  }
  h.lines.push_back("  " + l);
  return h;
}

HelpText HelpFor(const std::string& word, const std::string& text, SourceLang lang,
                 const SfrSet& sfrs) {
  if (word.empty()) return {};
  // Labels are searched first, then variables, and both come before the built-in help. A variable
  // named "a" in the document therefore shows its definition and not the accumulator.
  for (int pass = 0; pass < 2; ++pass) {
    const bool label = pass == 0;
    for (const Symbol& s : label ? FindLabels(text, lang) : FindVariables(text, lang)) {
      if (s.name != word) continue;
      // Searches backwards from the character before the symbol for the end of the previous line.
      // In "a\nb: nop" a symbol at 2 finds the line end at 1, so its line starts at 2. Position 0
      // is treated separately, because nothing stands before it.
      const size_t b = text.rfind('\n', s.pos > 0 ? static_cast<size_t>(s.pos) - 1 : 0);
      const size_t start = b == std::string::npos || s.pos == 0 ? 0 : b + 1;
      // The last line may have no line end; npos is then passed on as the length, and substr takes
      // the rest of the text.
      const size_t end = text.find('\n', start);
      return SymbolHelp(s, label, text.substr(start, end == std::string::npos ? end : end - start));
    }
  }
  HelpText h;
  // The first help that is not empty wins. Assembler tries mnemonics before registers and knows no
  // C keywords; C tries keywords, then registers, and mnemonics last. If nothing matches, the
  // result is empty.
  if (lang == SourceLang::Asm) {
    h = MnemonicHelp(word);
    if (h.empty()) h = RegisterHelp(word, sfrs, lang);
  } else {
    h = KeywordHelp(word);
    if (h.empty()) h = RegisterHelp(word, sfrs, lang);
    if (h.empty()) h = MnemonicHelp(word);
  }
  return h;
}
