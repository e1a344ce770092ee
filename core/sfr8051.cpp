// The register tables of the 8051 and 8052 and their lookups.
#include "core/sfr8051.h"

#include <cstdio>

#include "core/asciicase.h"

namespace {

// A table row: bits from 7 down to 0, as data sheets draw them.
struct BitDef {
  // Null where a register gives {} for its bits, "" for a single unused bit; FromDef tells the two
  // apart.
  const char* name;
  // The fields run name, c_names, asm_name, meaning, while SfrBit has the meaning second. Braces
  // written for one type must not be copied to the other.
  const char* c_names;
  const char* asm_name;
  const char* meaning;
};

// A register as constant text, which FromDef turns into an Sfr.
struct SfrDef {
  const char* name;
  unsigned addr;
  // Eight characters, bit 7 first, 'x' for an undefined bit: "0xx00000" leaves bits 6 and 5 open.
  const char* reset;
  const char* meaning;
  // bits[0] is bit 7 here, the reverse of Sfr::bits. A row with {} leaves all eight names null.
  BitDef bits[8];
};

// Placeholder that keeps the following bits of a row in their places. Its names are empty, not
// null, so the bit still gets its meaning, and SameName never finds it.
const BitDef kFree = {"", "", "", "nicht belegt"};

// Every register but the ports P0 to P2, whose bits are all alike (see Port()).
const SfrDef k8051[] = {
    {"SP", 0x81, "00000111", "Stackpointer: zeigt auf das zuletzt auf den Stack gelegte Byte", {}},
    {"DPL", 0x82, "00000000", "Datenzeiger DPTR, unteres Byte", {}},
    {"DPH", 0x83, "00000000", "Datenzeiger DPTR, oberes Byte", {}},
    {"PCON", 0x87, "0xxx0000", "Stromsparbetrieb und Verdopplung der Baudrate",
     {{"SMOD", "SMOD", "", "Baudrate der seriellen Schnittstelle verdoppeln"},
      kFree, kFree, kFree,
      {"GF1", "GF1", "", "Allgemeines Flag 1 für das Programm"},
      {"GF0", "GF0", "", "Allgemeines Flag 0 für das Programm"},
      {"PD", "PD", "", "Power-Down: Oszillator anhalten (nur ein Reset weckt)"},
      {"IDL", "IDL", "", "Idle: CPU anhalten, Timer, Interrupts und Schnittstelle laufen weiter"}}},
    {"TCON", 0x88, "00000000",
     "Timer-Steuerung: Start und Überlauf von Timer 0 und 1, externe Interrupts",
     {{"TF1", "TF1", "tf1", "Überlaufflag Timer 1; der Sprung in die Interruptroutine löscht es"},
      {"TR1", "TR1", "tr1", "Timer 1 läuft"},
      {"TF0", "TF0", "tf0", "Überlaufflag Timer 0; der Sprung in die Interruptroutine löscht es"},
      {"TR0", "TR0", "tr0", "Timer 0 läuft"},
      {"IE1", "IE1", "ie1", "Externer Interrupt 1 erkannt (Flanke)"},
      {"IT1", "IT1", "it1", "Externer Interrupt 1 auf fallende Flanke (1) statt Low-Pegel (0)"},
      {"IE0", "IE0", "ie0", "Externer Interrupt 0 erkannt (Flanke)"},
      {"IT0", "IT0", "it0", "Externer Interrupt 0 auf fallende Flanke (1) statt Low-Pegel (0)"}}},
    {"TMOD", 0x89, "00000000", "Betriebsart von Timer 0 (Bits 3..0) und Timer 1 (Bits 7..4)",
     {{"GATE", "T1_GATE", "", "Timer 1 zählt nur, solange INT1 high ist (und TR1 gesetzt)"},
      {"C/T", "T1_CT", "", "Timer 1 zählt Impulse an T1 (1) statt Maschinenzyklen (0)"},
      {"M1", "T1_M1", "",
       "Timer 1, Betriebsart (M1 M0): 00 13 Bit, 01 16 Bit, 10 8 Bit mit Nachladen aus TH1, 11 angehalten"},
      {"M0", "T1_M0", "", "Timer 1, Betriebsart, unteres Bit (siehe M1)"},
      {"GATE", "T0_GATE", "", "Timer 0 zählt nur, solange INT0 high ist (und TR0 gesetzt)"},
      {"C/T", "T0_CT", "", "Timer 0 zählt Impulse an T0 (1) statt Maschinenzyklen (0)"},
      {"M1", "T0_M1", "",
       "Timer 0, Betriebsart (M1 M0): 00 13 Bit, 01 16 Bit, 10 8 Bit mit Nachladen aus TH0, 11 zwei 8-Bit-Timer"},
      {"M0", "T0_M0", "", "Timer 0, Betriebsart, unteres Bit (siehe M1)"}}},
    {"TL0", 0x8A, "00000000", "Timer 0, unteres Byte", {}},
    {"TL1", 0x8B, "00000000", "Timer 1, unteres Byte", {}},
    {"TH0", 0x8C, "00000000", "Timer 0, oberes Byte", {}},
    {"TH1", 0x8D, "00000000", "Timer 1, oberes Byte", {}},
    {"SCON", 0x98, "00000000", "Steuerung der seriellen Schnittstelle",
     {{"SM0", "SM0", "sm0",
       "Betriebsart (SM0 SM1): 00 Schieberegister, 01 8-Bit-UART, 10 9 Bit fest, 11 9 Bit variabel"},
      {"SM1", "SM1", "sm1", "Betriebsart, unteres Bit (siehe SM0)"},
      {"SM2", "SM2", "sm2", "Mehrprozessorbetrieb: RI nur bei RB8 = 1"},
      {"REN", "REN", "ren", "Empfang freigeben"},
      {"TB8", "TB8", "tb8", "Neuntes Bit, das gesendet wird"},
      {"RB8", "RB8", "rb8", "Neuntes empfangene Bit"},
      {"TI", "TI", "ti", "Byte gesendet (vom Programm zu löschen)"},
      {"RI", "RI", "ri", "Byte empfangen (vom Programm zu löschen)"}}},
    {"SBUF", 0x99, "xxxxxxxx",
     "Serielle Schnittstelle: Schreiben sendet ein Byte, Lesen holt das empfangene", {}},
    {"IE", 0xA8, "0xx00000", "Freigabe der Interrupts",
     {{"EA", "EA", "ea", "Alle Interrupts freigeben (die einzelnen nach ihren Bits)"},
      kFree, kFree,
      {"ES", "ES", "es", "Interrupt der seriellen Schnittstelle freigeben"},
      {"ET1", "ET1", "et1", "Interrupt von Timer 1 freigeben"},
      {"EX1", "EX1", "ex1", "Externen Interrupt 1 freigeben"},
      {"ET0", "ET0", "et0", "Interrupt von Timer 0 freigeben"},
      {"EX0", "EX0", "ex0", "Externen Interrupt 0 freigeben"}}},
    {"P3", 0xB0, "11111111",
     "Port 3, mit Sonderfunktionen: serielle Schnittstelle, externe Interrupts, Zählereingänge, RD/WR",
     {{"RD", "P3_7 RD", "", "Port 3, Bit 7; Lesesignal für externen Datenspeicher"},
      {"WR", "P3_6 WR", "", "Port 3, Bit 6; Schreibsignal für externen Datenspeicher"},
      {"T1", "P3_5 T1", "", "Port 3, Bit 5; Zählereingang von Timer 1"},
      {"T0", "P3_4 T0", "", "Port 3, Bit 4; Zählereingang von Timer 0"},
      {"INT1", "P3_3 INT1", "int1", "Port 3, Bit 3; externer Interrupt 1"},
      {"INT0", "P3_2 INT0", "int0", "Port 3, Bit 2; externer Interrupt 0"},
      {"TXD", "P3_1 TXD", "txd", "Port 3, Bit 1; Sendeleitung der seriellen Schnittstelle"},
      {"RXD", "P3_0 RXD", "rxd", "Port 3, Bit 0; Empfangsleitung der seriellen Schnittstelle"}}},
    {"IP", 0xB8, "xxx00000", "Priorität der Interrupts: 1 hoch, 0 niedrig",
     {kFree, kFree, kFree,
      {"PS", "PS", "ps", "Hohe Priorität für die serielle Schnittstelle"},
      {"PT1", "PT1", "pt1", "Hohe Priorität für Timer 1"},
      {"PX1", "PX1", "px1", "Hohe Priorität für den externen Interrupt 1"},
      {"PT0", "PT0", "pt0", "Hohe Priorität für Timer 0"},
      {"PX0", "PX0", "px0", "Hohe Priorität für den externen Interrupt 0"}}},
    {"PSW", 0xD0, "00000000", "Programmstatuswort: Flags und Wahl der Registerbank",
     {{"CY", "CY", "cy", "Carry: Übertrag oder Borgen"},
      {"AC", "AC", "ac", "Hilfsübertrag von Bit 3 nach Bit 4 (für BCD)"},
      {"F0", "F0", "f0", "Flag 0 für das Programm"},
      {"RS1", "RS1", "rs1", "Registerbank (RS1 RS0): 00 Bank 0 (00h) … 11 Bank 3 (18h)"},
      {"RS0", "RS0", "rs0", "Registerbank, unteres Bit (siehe RS1)"},
      {"OV", "OV", "ov", "Überlauf bei Rechnung mit Vorzeichen"},
      {"F1", "F1", "", "Flag 1 für das Programm"},
      {"P", "P", "p", "Parität von A: 1 bei ungerader Zahl von Einsen"}}},
    {"ACC", 0xE0, "00000000", "Akkumulator A", {}},
    {"B", 0xF0, "00000000", "Register B, Partner von A bei MUL und DIV", {}},
};

// The registers of timer 2, which the 8052 adds (and a bit in IE and IP, see Sfr8052).
const SfrDef k8052[] = {
    {"T2CON", 0xC8, "00000000", "Steuerung von Timer 2",
     {{"TF2", "T2CON_7 TF2", "tf2", "Überlaufflag Timer 2 (nicht bei RCLK oder TCLK); vom Programm zu löschen"},
      {"EXF2", "T2CON_6 EXF2", "exf2", "Flanke an T2EX hat Capture oder Nachladen ausgelöst (bei EXEN2)"},
      {"RCLK", "T2CON_5 RCLK", "rclk", "Timer 2 liefert den Empfangstakt der seriellen Schnittstelle"},
      {"TCLK", "T2CON_4 TCLK", "tclk", "Timer 2 liefert den Sendetakt der seriellen Schnittstelle"},
      {"EXEN2", "T2CON_3 EXEN2", "exen2", "Flanke an T2EX löst Capture oder Nachladen aus"},
      {"TR2", "T2CON_2 TR2", "tr2", "Timer 2 läuft"},
      {"C/T2", "T2CON_1 C_T2", "", "Timer 2 zählt Impulse an T2 (1) statt Maschinenzyklen (0)"},
      {"CP/RL2", "T2CON_0 CP_RL2", "",
       "Bei Flanke an T2EX: Capture nach RCAP2 (1) oder Nachladen aus RCAP2 (0)"}}},
    {"RCAP2L", 0xCA, "00000000", "Timer 2: Capture- oder Nachladewert, unteres Byte", {}},
    {"RCAP2H", 0xCB, "00000000", "Timer 2: Capture- oder Nachladewert, oberes Byte", {}},
    {"TL2", 0xCC, "00000000", "Timer 2, unteres Byte", {}},
    {"TH2", 0xCD, "00000000", "Timer 2, oberes Byte", {}},
};

// Builds the register from its table row and turns the bit order round. `chip` is given by the
// caller because a row does not say which table it stands in.
Sfr FromDef(const SfrDef& d, const char* chip) {
  Sfr s;
  s.name = d.name;
  s.addr = d.addr;
  s.reset = d.reset;
  s.meaning = d.meaning;
  s.chip = chip;
  s.assembler_knows = true;
  for (int i = 0; i < 8; ++i) {
    const BitDef& b = d.bits[i];
    // The check must come before the assignments, since a std::string must not be assigned a null
    // pointer. Base8051 fills in the bits of ACC and B afterwards.
    if (!b.name) continue;  // a register without named bits
    // Row entry 0 goes to bits[7], entry 7 to bits[0]: TR0, fourth in the TCON row (i = 3),
    // becomes bit 4.
    SfrBit& t = s.bits[7 - i];
    t.name = b.name;
    t.c_names = b.c_names;
    t.asm_name = b.asm_name;
    t.meaning = b.meaning;
  }
  return s;
}

// A register whose bits are all alike and named REG.b: the ports P0 to P2, which SDCC
// names Pn_b, and ACC and B, whose bits SDCC does not declare.
void PlainBits(Sfr& s, const std::string& what, bool declared, const char* const* extra) {
  // asm_name is left alone, so it stays empty and these bits are found as REG.n, or by their C
  // name where one is declared.
  for (int b = 0; b < 8; ++b) {
    SfrBit& t = s.bits[b];
    t.name = s.name + "." + std::to_string(b);
    // For P1, bit 0 this gives "P1_0" beside the data sheet name "P1.0".
    if (declared) t.c_names = s.name + "_" + std::to_string(b);
    t.meaning = what + ", Bit " + std::to_string(b);
    // `extra` may be null, and so may each of its eight entries; the text is appended as it is and
    // must bring its own separator.
    if (extra && extra[b]) t.meaning += extra[b];
  }
}

// Meant for n = 0 to 2. Port 3 has a name of its own for each bit and therefore comes from the
// table.
Sfr Port(int n, const char* meaning, const char* const* extra) {
  Sfr s;
  s.name = "P" + std::to_string(n);
  // The ports lie 16 addresses apart: n = 2 gives 0x80 + 0x20 = 0xA0. All are divisible by 8,
  // hence bit-addressable.
  s.addr = 0x80 + 0x10 * static_cast<unsigned>(n);
  s.reset = "11111111";
  s.meaning = meaning;
  s.chip = "8051";
  s.assembler_knows = true;
  PlainBits(s, "Port " + std::to_string(n), true, extra);
  return s;
}

// An empty name equals nothing, not even another empty one. Otherwise a lookup of "" would hit the
// first bit without an assembler name.
bool SameName(const std::string& a, const std::string& b) {
  return !a.empty() && SameIgnoringCase(a, b);
}

// Builds a fresh list on each call, which the 8052 set can change without touching the 8051 set.
// The order is P0 to P2, then the table's, not by address; the lookups search from front to back
// and do not need it sorted.
std::vector<Sfr> Base8051() {
  std::vector<Sfr> v;
  v.push_back(Port(0, "Port 0; bei externem Speicher Adressbus (unteres Byte) und Datenbus", nullptr));
  v.push_back(Port(1, "Port 1", nullptr));
  v.push_back(Port(2, "Port 2; bei externem Speicher Adressbus, oberes Byte", nullptr));
  for (const SfrDef& d : k8051) {
    v.push_back(FromDef(d, "8051"));
    // The rows of ACC and B have no bits, so nothing is overwritten here. `false` leaves c_names
    // empty, as there is no C name to find.
    if (v.back().name == "ACC") PlainBits(v.back(), "Akkumulator", false, nullptr);
    if (v.back().name == "B") PlainBits(v.back(), "Register B", false, nullptr);
  }
  return v;
}

}  // namespace

// "P3_7 RD" gives "P3_7" and "RD". An empty list gives no names.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < names.size()) {
    size_t e = names.find(' ', p);
    if (e == std::string::npos) e = names.size();
    // Skips the empty pieces between two spaces or at the start, so callers never see an empty
    // name.
    if (e > p) out.push_back(names.substr(p, e - p));
    p = e + 1;
  }
  return out;
}

// One undefined bit is enough for the binary form, since a hexadecimal digit could not show it.
std::string Sfr::ResetText() const {
  if (reset.find('x') != std::string::npos) return reset + "b";
  unsigned v = 0;
  // Shifts in one bit per character from the left: "00000111" ends as 7, printed as "0x07".
  for (char c : reset) v = v * 2 + (c == '1');
  char b[8];
  snprintf(b, sizeof b, "0x%02X", v & 0xFF);
  return b;
}

// Only names are compared. A register with a new name at an address already taken is appended, and
// both stay in the set.
void SfrSet::Add(const Sfr& extra) {
  for (Sfr& s : regs_)
    if (SameName(s.name, extra.name)) {
      // Replaces in place, so the position in all() stays. The whole entry is exchanged: bits that
      // `extra` leaves empty are not filled from the old one.
      s = extra;
      return;
    }
  // Appending may move the list in memory. Pointers from Find and AtAddress and any SfrBitRef
  // obtained before are then invalid, so finish adding before keeping them.
  regs_.push_back(extra);
}

// The pointer leads into this set's own list and lives no longer than the set.
const Sfr* SfrSet::Find(const std::string& name) const {
  for (const Sfr& s : regs_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

// Where two registers share an address, the one added first is returned.
const Sfr* SfrSet::AtAddress(unsigned addr) const {
  for (const Sfr& s : regs_)
    if (s.addr == addr) return &s;
  return nullptr;
}

// Tries REG.n first, then every name of every bit in list order; the first match wins. "psw.7" is
// split into PSW and 7, "TR0" is found through the names.
SfrBitRef SfrSet::FindBit(const std::string& name) const {
  // REG.n of a bit-addressable register.
  const size_t dot = name.rfind('.');
  // Exactly one digit from 0 to 7 must follow the last dot: "ACC.3" passes, "ACC.8" and "ACC.10"
  // do not. The length is checked before the digit is read.
  if (dot != std::string::npos && dot + 2 == name.size() && name[dot + 1] >= '0' &&
      name[dot + 1] <= '7') {
    // An unknown register or one without bit addresses is not an error yet; the search by name
    // below still runs.
    const Sfr* s = Find(name.substr(0, dot));
    if (s && s->BitAddressable()) return {s, name[dot + 1] - '0'};
  }
  for (const Sfr& s : regs_) {
    // TMOD at 0x89 is skipped (0x89 % 8 = 1), so "GATE" or "T1_GATE" is not taken for a bit that
    // SETB could address.
    if (!s.BitAddressable()) continue;
    for (int b = 0; b < 8; ++b) {
      const SfrBit& t = s.bits[b];
      if (SameName(t.name, name) || SameName(t.asm_name, name)) return {&s, b};
      for (const std::string& c : SplitNames(t.c_names))
        if (SameName(c, name)) return {&s, b};
    }
  }
  // The empty reference tests false; info() must not be called on it.
  return {};
}

// The counterpart of FindBit for the registers it skips, so no register is searched by both. Only
// C names count: the data sheet name "GATE" stands twice in TMOD, while "T1_GATE" means bit 7
// alone.
SfrBitRef SfrSet::FindMask(const std::string& name) const {
  for (const Sfr& s : regs_) {
    if (s.BitAddressable()) continue;
    for (int b = 0; b < 8; ++b)
      for (const std::string& c : SplitNames(s.bits[b].c_names))
        if (SameName(c, name)) return {&s, b};
  }
  return {};
}

// Built at the first call and kept until the program ends, so pointers into it stay valid. It is
// const: a target with registers of its own adds them to a copy.
const SfrSet& Sfr8051() {
  static const SfrSet set(Base8051());
  return set;
}

// Starts from the 8051 list, replaces P1, IE and IP by name and appends the timer 2 registers. The
// lambda lets the set be changed while it is built and const afterwards.
const SfrSet& Sfr8052() {
  static const SfrSet set = [] {
    // Indexed by bit number, unlike the tables: entry 0 belongs to P1.0, entry 1 to P1.1. The
    // other six are null and add no text.
    static const char* const t2[8] = {"; 8052: Zählereingang von Timer 2 (T2)",
                                      "; 8052: Trigger für Timer 2 (T2EX)"};
    SfrSet s(Base8051());
    s.Add(Port(1, "Port 1; beim 8052 Bit 0 und 1 auch Eingänge von Timer 2", t2));
    for (const SfrDef& d : k8052) s.Add(FromDef(d, "8052"));
    // Timer 2's interrupt takes bit 5 of IE and IP, unused on the 8051.
    Sfr ie = *s.Find("IE"), ip = *s.Find("IP");
    // Here the order is SfrBit's, with the meaning second. The copy keeps the other bits and the
    // chip name "8051".
    ie.bits[5] = {"ET2", "Interrupt von Timer 2 freigeben", "ET2", "et2"};
    // Bit 5, the third character, changes from 'x' to '0' now that it is in use; bit 6 stays
    // undefined.
    ie.reset = "0x000000";
    ip.bits[5] = {"PT2", "Hohe Priorität für Timer 2", "PT2", "pt2"};
    ip.reset = "xx000000";
    // The name is already in the list, so this replaces the 8051 entry instead of adding a second
    // IE.
    s.Add(ie);
    s.Add(ip);
    return s;
  }();
  return set;
}
