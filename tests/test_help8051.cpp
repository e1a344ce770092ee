// The help on the word under the cursor: instructions, registers and bits, SDCC's keywords
// (whose examples must compile with the installed SDCC) and the document's own symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/help8051.h"
#include "core/isa8051.h"
#include "core/keywords.h"
#include "support/gui.h"

namespace {

// Pins the wording of the help on a word, line by line. WordAt cuts the word out of a source line,
// and HelpFor turns it into a title and lines, taken from mnemonics, registers, keywords or the
// symbols of the text it is given. The tests go through HelpFor and also call MnemonicHelp,
// RegisterHelp and KeywordHelp directly. The register set is an argument, so the same word can
// have help for one chip and none for another. The keyword test calls sdcc in a temporary folder.
bool Has(const HelpText& h, const std::string& line) {
  for (const std::string& l : h.lines)
    if (l == line) return true;
  return false;
}

}  // namespace

TEST(Help8051, WordUnderTheCursor) {
  struct Case {
    const char* line;
    // Counted from 0 in bytes. In the first rows the tab is column 0 and "djnz" fills columns 1 to
    // 4, so column 5 is the place right behind the word and still finds it.
    size_t col;
    // The language decides what belongs to a word: in assembler the dot and '$' join, as in "p1.0"
    // and "00001$", while in C "a.b" falls apart at the dot.
    SourceLang lang;
    const char* word;
  } cases[] = {
      {"\tdjnz\tr7,delay", 2, SourceLang::Asm, "djnz"},
      {"\tdjnz\tr7,delay", 5, SourceLang::Asm, "djnz"},  // right after the word
      {"\tdjnz\tr7,delay", 0, SourceLang::Asm, ""},      // before it, on a tab
      {"\tsetb\tp1.0", 9, SourceLang::Asm, "p1.0"},
      {"\t.area\tCSEG", 3, SourceLang::Asm, ".area"},
      {"00001$:", 2, SourceLang::Asm, "00001$"},
      {"TMOD |= T1_GATE;", 9, SourceLang::C, "T1_GATE"},
      {"x = a.b;", 4, SourceLang::C, "a"},
      {"x = a.b;", 6, SourceLang::C, "b"},
      {"void isr(void) __interrupt (1)", 17, SourceLang::C, "__interrupt"},
      {"abc", 99, SourceLang::C, "abc"},  // past the end: the word that ends there
      {"", 0, SourceLang::C, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WordAt(c.line, c.col, c.lang), c.word) << c.line << " @" << c.col;
}

TEST(Help8051, Instruction) {
  const HelpText h = HelpFor("djnz", "\tnop\n", SourceLang::Asm, Sfr8052());
  EXPECT_EQ(h.Joined(),
            "DJNZ – Um 1 vermindern und springen, wenn nicht null\n"
            "Form             Byte  Zyklen  Opcode  Flags       Wirkung\n"
            "DJNZ Rn,rel      2     2       D8–DF   –           Rn ← Rn − 1; wenn Rn ≠ 0: PC ← PC + rel\n"
            "DJNZ direct,rel  3     2       D5      –           (direct) ← (direct) − 1; wenn ≠ 0: PC ← PC + rel\n"
            "Zyklen: Maschinenzyklen zu 12 Takten des Oszillators (klassischer 8051).");
  // Every mnemonic, in any case, and only they.
  for (const char* m : code_mnemo) {
    const HelpText u = MnemonicHelp(m);
    EXPECT_FALSE(u.empty()) << m;
    // Besides one line per form there are the table head and the closing note on cycles. DJNZ has
    // two forms and so four lines; the title is kept apart from them.
    EXPECT_EQ(u.lines.size(), FormsOf(m).size() + 2) << m;
  }
  EXPECT_TRUE(MnemonicHelp("tmod").empty());
  EXPECT_EQ(MnemonicHelp("MOVX").title, "MOVX – Externen Datenspeicher lesen oder schreiben");
}

TEST(Help8051, RegistersAndBits) {
  const HelpText tmod = HelpFor("TMOD", "", SourceLang::C, Sfr8052());
  EXPECT_EQ(tmod.title, "TMOD – Betriebsart von Timer 0 (Bits 3..0) und Timer 1 (Bits 7..4)");
  EXPECT_TRUE(Has(tmod, "Adresse 0x89, nach Reset 0x00, nicht bitadressierbar (8051)"));
  EXPECT_TRUE(Has(tmod, "In C: TMOD, im Assembler: tmod"));
  EXPECT_TRUE(Has(tmod, "  7  GATE    Timer 1 zählt nur, solange INT1 high ist (und TR1 gesetzt) (C: T1_GATE)"));
  // Three general lines and one for each of the eight bits. The count also shows that the name
  // written as SDCC declares it brings no warning about case.
  EXPECT_EQ(tmod.lines.size(), 3u + 8u);

  // In C the case counts: the lower-case word is another name, which SDCC rejects.
  const HelpText lower = HelpFor("tmod", "", SourceLang::C, Sfr8052());
  EXPECT_EQ(lower.title, tmod.title);
  EXPECT_TRUE(Has(lower, "Achtung: SDCC deklariert nur \"TMOD\"; \"tmod\" ist in C ein anderer, unbekannter Name."));
  // In assembler the lower-case name is an ordinary spelling, so the count stays at eleven and no
  // warning line is added.
  EXPECT_EQ(HelpFor("tmod", "", SourceLang::Asm, Sfr8052()).lines.size(), 3u + 8u);

  const HelpText tr0 = HelpFor("TR0", "", SourceLang::C, Sfr8052());
  EXPECT_EQ(tr0.title, "TR0 – Timer 0 läuft");
  // TCON lies on an address divisible by 8 and is therefore bit-addressable; a bit's own address
  // is the register's plus the bit number, here 0x88 + 4 = 0x8C.
  EXPECT_EQ(tr0.lines.at(0), "Bit 4 von TCON (0x88), Bitadresse 0x8C, nach Reset 0");
  EXPECT_EQ(tr0.lines.at(1), "In C: TR0, im Assembler: tr0 oder tcon.4");
  EXPECT_TRUE(Has(tr0, "TCON – Timer-Steuerung: Start und Überlauf von Timer 0 und 1, externe Interrupts:"));
  EXPECT_TRUE(Has(tr0, "  4  TR0     0x8C     Timer 0 läuft"));

  struct Case {
    const char* word;
    SourceLang lang;
    // The title may use another name than the word asked for: "P3_7" is titled RD and "T1_GATE"
    // plain GATE. An empty title stands for a word without help.
    const char* title;
  } cases[] = {
      {"p1.0", SourceLang::Asm, "P1.0 – Port 1, Bit 0; 8052: Zählereingang von Timer 2 (T2)"},
      {"P3_7", SourceLang::C, "RD – Port 3, Bit 7; Lesesignal für externen Datenspeicher"},
      {"acc.3", SourceLang::Asm, "ACC.3 – Akkumulator, Bit 3"},
      {"ie.6", SourceLang::Asm, "IE.6 – nicht belegt"},
      {"T1_GATE", SourceLang::C, "GATE – Timer 1 zählt nur, solange INT1 high ist (und TR1 gesetzt)"},
      {"a", SourceLang::Asm, "A – Akkumulator, als SFR ACC"},
      {"C", SourceLang::Asm, "C – Carry, das Bit CY in PSW"},
      {"r5", SourceLang::Asm, "R5 – Register 5 der aktiven Registerbank"},
      {"dptr", SourceLang::Asm, "DPTR – Datenzeiger, 16 Bit aus DPH und DPL"},
      {"ET2", SourceLang::C, "ET2 – Interrupt von Timer 2 freigeben"},
      {"nothing", SourceLang::C, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpFor(c.word, "", c.lang, Sfr8052()).title, c.title) << c.word;
  EXPECT_TRUE(HelpFor("ET2", "", SourceLang::C, Sfr8051()).empty());  // no timer 2 there

  // A target's own register, which the assembler does not know by name.
  SfrSet target = Sfr8052();
  Sfr auxr;
  auxr.name = "AUXR";
  auxr.addr = 0x8E;
  // A string and not a number, because single bits can be undefined after reset. The help prints
  // it with a "b" behind it, while TMOD's fully known value appears as 0x00.
  auxr.reset = "xxx00000";
  auxr.meaning = "Hilfsregister";
  auxr.chip = "AT89S52";
  // The index is the bit number that the help prints in front of the name.
  auxr.bits[0] = {"AO", "ALE abschalten", "AO", ""};
  target.Add(auxr);
  const HelpText aux = HelpFor("AUXR", "", SourceLang::C, target);
  EXPECT_EQ(aux.title, "AUXR – Hilfsregister");
  EXPECT_TRUE(Has(aux, "Adresse 0x8E, nach Reset xxx00000b, nicht bitadressierbar (AT89S52)"));
  // Has() compares whole lines, so this also proves that no assembler name is offered for AUXR.
  EXPECT_TRUE(Has(aux, "In C: AUXR"));
  EXPECT_TRUE(Has(aux, "  0  AO      ALE abschalten"));
  EXPECT_TRUE(Has(RegisterHelp("P3_7", Sfr8052(), SourceLang::C),
                  "In C: P3_7, im Assembler: p3.7"));
  // Each bank takes eight bytes, so R1 of bank n lies at 8·n + 1: 1, 9, 17 and 25.
  EXPECT_TRUE(Has(RegisterHelp("r1", Sfr8052(), SourceLang::Asm),
                  "Adresse 0x01 (Bank 0), 0x09 (Bank 1), 0x11 (Bank 2), 0x19 (Bank 3)"));

  // Every register and every named bit has its help.
  for (const Sfr& s : Sfr8052().all()) {
    EXPECT_FALSE(RegisterHelp(s.name, Sfr8052(), SourceLang::C).empty()) << s.name;
    // One bit can carry several C names in c_names, and each of them must lead to help.
    for (const SfrBit& b : s.bits)
      for (const std::string& n : SplitNames(b.c_names))
        EXPECT_FALSE(RegisterHelp(n, Sfr8052(), SourceLang::C).empty()) << n;
  }
}

TEST(Help8051, KeywordsOfSdcc) {
  // For the number 1 of the example the rule in the text gives 0x0003 + 8 = 0x000B, the vector of
  // timer 0.
  const HelpText h = HelpFor("__interrupt", "", SourceLang::C, Sfr8052());
  EXPECT_EQ(h.Joined(),
            "__interrupt – Schlüsselwort von SDCC\n"
            "Macht die Funktion zur Interruptroutine; die Nummer n wählt den Vektor 0x0003 + 8·n.\n"
            "Beispiel:\n"
            "  void timer0_isr(void) __interrupt (1) {}");
  EXPECT_TRUE(KeywordHelp("__INTERRUPT").empty());  // C is case-sensitive

  // Every compiler keyword the highlighter knows has its line.
  for (const char* k : code_keywords) EXPECT_FALSE(KeywordHelp(k).empty()) << k;

  // The examples compile; the words SDCC does not accept are refused, as the help says.
  TempDir tmp("qw-kw");
  for (const SdccKeyword& k : SdccKeywords()) {
    // The example is the whole source file, so it has to be complete C by itself; -c stops before
    // linking, so it needs no main.
    WriteFile(tmp / "k.c", std::string(k.example) + "\n");
    // The comparison works both ways: an example marked as accepted has to compile, and one marked
    // otherwise has to fail. A compiler that treats a word differently from the table shows up
    // here.
    EXPECT_EQ(RunIn(tmp.path(), "sdcc -mmcs51 -c k.c"), k.accepted) << k.word << ": " << k.example;
  }
}

TEST(Help8051, SymbolsOfTheDocument) {
  const std::string asm_text =
      "; delay\n"
      "main:\tmov\tr7,#10\n"
      "delay:\tdjnz\tr7,delay\n"
      "COUNT\t=\t10\n";
  const HelpText label = HelpFor("delay", asm_text, SourceLang::Asm, Sfr8052());
  EXPECT_EQ(label.Joined(), "Label delay\nDefiniert in Zeile 3:\n  delay:  djnz    r7,delay");
  EXPECT_EQ(HelpFor("COUNT", asm_text, SourceLang::Asm, Sfr8052()).title, "Variable COUNT");
  EXPECT_EQ(HelpFor("main", asm_text, SourceLang::Asm, Sfr8052()).lines.at(0), "Definiert in Zeile 2:");

  // A symbol of the document comes before a register of the same name.
  const std::string c_text = "__sfr __at (0x90) P1;\r\nunsigned char counter = 5;\r\n";
  // The source line ends in CR LF; the exact comparison shows that the carriage return does not
  // get into the help.
  const HelpText p1 = HelpFor("P1", c_text, SourceLang::C, Sfr8052());
  EXPECT_EQ(p1.Joined(), "Variable P1\nDefiniert in Zeile 1:\n  __sfr __at (0x90) P1;");
  EXPECT_EQ(HelpFor("counter", c_text, SourceLang::C, Sfr8052()).lines.at(1),
            "  unsigned char counter = 5;");
  // The text does not declare P2, so the search falls through to the built-in register.
  EXPECT_EQ(HelpFor("P2", c_text, SourceLang::C, Sfr8052()).title, "P2 – Port 2; bei externem Speicher Adressbus, oberes Byte");
}
