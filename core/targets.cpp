/*
 * Holds a fixed table of 8051-family parts and turns a project's target settings into memory
 * sizes, a check for mistakes, tool flags and key/value pairs. The table is built and sorted once,
 * on first use, and the functions that need a part look it up there by name. SizesOf decides
 * whether sizes come from the table or from the settings; the validation and both sets of linker
 * flags go through it and so agree on the numbers. TargetKeyValues writes settings as text and
 * SetTargetKey reads them back one entry at a time. SetTargetKey checks each value by itself,
 * while TargetProblem also checks values against each other.
 */
#include "core/targets.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/cycletime.h"
#include "core/numparse.h"

// Both a table entry and a marker: a part of this name takes its sizes from the settings instead
// of the table. It is also the text shown and stored, so changing it would make stored settings
// with the old name unknown to FindTargetPart.
const char* const kCustomPart = "Eigenes";

namespace {

constexpr int kOneClock = 1;

using Sfrs = std::vector<TargetSfr>;

// The registers of several lists.
Sfrs Joined(std::initializer_list<Sfrs> lists) {
  // The lists are simply put one after the other, so the result is not in address order;
  // TargetParts sorts it afterwards.
  Sfrs all;
  for (const Sfrs& l : lists) all.insert(all.end(), l.begin(), l.end());
  return all;
}

// Atmel's AT89S51 and AT89S52.
const Sfrs kAtmelS = {
    {"AUXR", 0x8E, "Hilfsregister (ALE aus, Reset-Verhalten)"},
    {"DP1L", 0x84, "zweiter Datenzeiger, unteres Byte"},
    {"DP1H", 0x85, "zweiter Datenzeiger, oberes Byte"},
    {"AUXR1", 0xA2, "Auswahl des Datenzeigers (DPS)"},
    {"WDTRST", 0xA6, "Watchdog zurücksetzen (1Eh, dann E1h schreiben)"}};

// What the one-clock STC parts (STC12, STC15) have in common.
const Sfrs kStcOneClock = {
    {"P1M1", 0x91, "Port 1, Betriebsart Bit 1"},
    {"P1M0", 0x92, "Port 1, Betriebsart Bit 0"},
    {"CLK_DIV", 0x97, "Taktteiler"},
    {"P1ASF", 0x9D, "Port 1 als Analogeingänge"},
    {"IE2", 0xAF, "Interrupt-Freigabe 2"},
    {"P3M1", 0xB1, "Port 3, Betriebsart Bit 1"},
    {"P3M0", 0xB2, "Port 3, Betriebsart Bit 0"},
    {"ADC_CONTR", 0xBC, "A/D-Wandler, Steuerung"},
    {"ADC_RES", 0xBD, "A/D-Wandler, Ergebnis oben"},
    {"ADC_RESL", 0xBE, "A/D-Wandler, Ergebnis unten"},
    {"WDT_CONTR", 0xC1, "Watchdog-Steuerung"},
    {"IAP_DATA", 0xC2, "IAP: Datenbyte"},
    {"IAP_ADDRH", 0xC3, "IAP: Adresse, oberes Byte"},
    {"IAP_ADDRL", 0xC4, "IAP: Adresse, unteres Byte"},
    {"IAP_CMD", 0xC5, "IAP: Befehl"},
    {"IAP_TRIG", 0xC6, "IAP: Befehl auslösen"},
    {"IAP_CONTR", 0xC7, "IAP: Steuerung"}};

// The table. Sizes are those a program may use: the CH552 keeps the top 2 KB of its
// 16 KB for its boot loader. One-clock parts are simulated as an 8052: s51 knows none
// of them, and their extra registers are plain memory there.
std::vector<TargetPart> MakeParts() {
  // Each row starts with name, code size, internal RAM, external RAM, clocks per machine cycle and
  // simulator type; the sizes are in bytes. Registers may be listed in any order because
  // TargetParts sorts them. The zeros in the last row are placeholders: SizesOf does not read
  // them, it takes the typed-in sizes for that part.
  return {
      {"8051", 4096, 128, 0, kClassicClocksPerCycle, "51", false, {},
       "Intel 8051: 4 KB ROM, 128 Byte interner RAM"},
      {"8052", 8192, 256, 0, kClassicClocksPerCycle, "52", true, {},
       "Intel 8052: 8 KB ROM, 256 Byte interner RAM, Timer 2"},
      {"AT89C2051", 2048, 128, 0, kClassicClocksPerCycle, "C51", false, {},
       "Atmel AT89C2051: 2 KB Flash, 20 Pins, ohne externen Bus"},
      {"AT89S51", 4096, 128, 0, kClassicClocksPerCycle, "C51", false, kAtmelS,
       "Atmel AT89S51: 4 KB Flash, ISP über SPI"},
      {"AT89S52", 8192, 256, 0, kClassicClocksPerCycle, "C52", true, kAtmelS,
       "Atmel AT89S52: 8 KB Flash, 256 Byte RAM, ISP über SPI"},
      {"STC89C52RC", 8192, 256, 256, kClassicClocksPerCycle, "C52", true,
       {{"AUXR", 0x8E, "Hilfsregister (interner XRAM ein/aus, ALE)"},
        {"AUXR1", 0xA2, "Auswahl des Datenzeigers"},
        {"SADDR", 0xA9, "Slave-Adresse der seriellen Schnittstelle"},
        {"IPH", 0xB7, "Interrupt-Priorität, oberes Bit"},
        {"SADEN", 0xB9, "Maske der Slave-Adresse"},
        {"XICON", 0xC0, "externe Interrupts 2 und 3"},
        {"WDT_CONTR", 0xE1, "Watchdog-Steuerung"},
        {"ISP_DATA", 0xE2, "ISP/IAP: Datenbyte"},
        {"ISP_ADDRH", 0xE3, "ISP/IAP: Adresse, oberes Byte"},
        {"ISP_ADDRL", 0xE4, "ISP/IAP: Adresse, unteres Byte"},
        {"ISP_CMD", 0xE5, "ISP/IAP: Befehl (lesen, schreiben, löschen)"},
        {"ISP_TRIG", 0xE6, "ISP/IAP: Befehl auslösen"},
        {"ISP_CONTR", 0xE7, "ISP/IAP: Steuerung und Wartezeit"},
        {"P4", 0xE8, "Port 4"}},
       "STC89C52RC: 8 KB Flash, 512 Byte RAM, 12 Takte je Zyklus (6T wählbar)"},
      {"STC12C5A60S2", 61440, 256, 1024, kOneClock, "C52", false,
       Joined({kStcOneClock,
               {{"AUXR", 0x8E, "Hilfsregister (Timer-Takt, interner XRAM)"},
                {"WAKE_CLKO", 0x8F, "Taktausgang und Aufwecken"},
                {"P0M1", 0x93, "Port 0, Betriebsart Bit 1"},
                {"P0M0", 0x94, "Port 0, Betriebsart Bit 0"},
                {"P2M1", 0x95, "Port 2, Betriebsart Bit 1"},
                {"P2M0", 0x96, "Port 2, Betriebsart Bit 0"},
                {"S2CON", 0x9A, "zweite serielle Schnittstelle, Steuerung"},
                {"S2BUF", 0x9B, "zweite serielle Schnittstelle, Puffer"},
                {"BRT", 0x9C, "Baudraten-Timer"},
                {"AUXR1", 0xA2, "Hilfsregister 1 (Datenzeiger, Pins umlegen)"},
                {"IPH", 0xB7, "Interrupt-Priorität, oberes Bit"},
                {"P4", 0xC0, "Port 4"},
                {"P5", 0xC8, "Port 5 (untere 4 Bit)"},
                {"CCON", 0xD8, "PCA-Steuerung"},
                {"CMOD", 0xD9, "PCA-Betriebsart"},
                {"CL", 0xE9, "PCA-Zähler, unteres Byte"},
                {"CH", 0xF9, "PCA-Zähler, oberes Byte"}}}),
       "STC12C5A60S2: 60 KB Flash, 1280 Byte RAM, ein Takt je Zyklus, A/D-Wandler"},
      {"STC15W408AS", 8192, 256, 256, kOneClock, "C52", false,
       Joined({kStcOneClock,
               {{"AUXR", 0x8E, "Hilfsregister (Timer-Takt, Timer 2)"},
                {"INT_CLKO", 0x8F, "externe Interrupts und Taktausgang"},
                {"P_SW1", 0xA2, "Pins der Peripherie umlegen"},
                {"T2H", 0xD6, "Timer 2, oberes Byte"},
                {"T2L", 0xD7, "Timer 2, unteres Byte"}}}),
       "STC15W408AS: 8 KB Flash, 512 Byte RAM, ein Takt je Zyklus, interner Oszillator"},
      {"N76E003", 18432, 256, 768, kOneClock, "C52", false,
       {{"CKCON", 0x8E, "Taktwahl der Timer"},
        {"SFRS", 0x91, "Seite der SFRs wählen"},
        {"CKDIV", 0x95, "Taktteiler"},
        {"SBUF_1", 0x9A, "zweite serielle Schnittstelle, Puffer"},
        {"EIE", 0x9B, "erweiterte Interrupt-Freigabe"},
        {"AUXR1", 0xA2, "Hilfsregister 1"},
        {"WDCON", 0xAA, "Watchdog-Steuerung (zeitgeschützt)"},
        {"P3M1", 0xAC, "Port 3, Betriebsart Bit 1"},
        {"P3M2", 0xAD, "Port 3, Betriebsart Bit 2"},
        {"P0M1", 0xB1, "Port 0, Betriebsart Bit 1"},
        {"P0M2", 0xB2, "Port 0, Betriebsart Bit 2"},
        {"P1M1", 0xB3, "Port 1, Betriebsart Bit 1"},
        {"P1M2", 0xB4, "Port 1, Betriebsart Bit 2"},
        {"I2CON", 0xC0, "I²C-Steuerung"},
        {"ADCRL", 0xC2, "A/D-Wandler, Ergebnis unten"},
        {"ADCRH", 0xC3, "A/D-Wandler, Ergebnis oben"},
        {"TA", 0xC7, "Zeitschutz: AAh, 55h vor geschützten Zugriffen"},
        {"ADCCON0", 0xE8, "A/D-Wandler, Steuerung 0"},
        {"SCON_1", 0xF8, "zweite serielle Schnittstelle, Steuerung"}},
       "Nuvoton N76E003: 18 KB Flash, 1 KB RAM, ein Takt je Zyklus"},
      {"CH552", 14336, 256, 1024, kOneClock, "C52", true,
       {{"SAFE_MOD", 0xA1, "Sicherheitsmodus: 55h, AAh vor geschützten Zugriffen"},
        {"P1_MOD_OC", 0x92, "Port 1, Open Drain"},
        {"P1_DIR_PU", 0x93, "Port 1, Richtung und Pull-up"},
        {"P3_MOD_OC", 0x96, "Port 3, Open Drain"},
        {"P3_DIR_PU", 0x97, "Port 3, Richtung und Pull-up"},
        {"GLOBAL_CFG", 0xB1, "globale Einstellungen (geschützt)"},
        {"CLOCK_CFG", 0xB9, "Systemtakt (geschützt)"},
        {"SCON1", 0xC0, "zweite serielle Schnittstelle, Steuerung"},
        {"SBUF1", 0xC1, "zweite serielle Schnittstelle, Puffer"},
        {"SBAUD1", 0xC2, "zweite serielle Schnittstelle, Baudrate"},
        {"SPI0_DATA", 0xF9, "SPI, Daten"},
        {"RESET_KEEP", 0xFE, "überdauert einen Reset"},
        {"WDOG_COUNT", 0xFF, "Watchdog-Zähler"}},
       "WCH CH552: 16 KB Flash (14 KB für das Programm), 1280 Byte RAM, USB"},
      {"DS89C450", 65536, 256, 1024, kOneClock, "DS320", true,
       {{"DPL1", 0x84, "zweiter Datenzeiger, unteres Byte"},
        {"DPH1", 0x85, "zweiter Datenzeiger, oberes Byte"},
        {"DPS", 0x86, "Auswahl des Datenzeigers"},
        {"CKCON", 0x8E, "Taktwahl der Timer, MOVX-Dehnung"},
        {"EXIF", 0x91, "erweiterte Interrupt-Flags"},
        {"CKMOD", 0x96, "Taktart der Timer"},
        {"ACON", 0x9D, "Adressierungsart"},
        {"SADDR0", 0xA9, "Slave-Adresse, Schnittstelle 0"},
        {"SADEN0", 0xB9, "Maske der Slave-Adresse, Schnittstelle 0"},
        {"SCON1", 0xC0, "zweite serielle Schnittstelle, Steuerung"},
        {"SBUF1", 0xC1, "zweite serielle Schnittstelle, Puffer"},
        {"ROMSIZE", 0xC2, "Größe des internen Programmspeichers"},
        {"PMR", 0xC4, "Stromspar- und Taktbetrieb"},
        {"STATUS", 0xC5, "Zustand"},
        {"TA", 0xC7, "Zeitschutz: AAh, 55h vor geschützten Zugriffen"},
        {"FCNTL", 0xD5, "Flash-Steuerung"},
        {"FDATA", 0xD6, "Flash-Daten"},
        {"WDCON", 0xD8, "Watchdog-Steuerung"},
        {"EIE", 0xE8, "erweiterte Interrupt-Freigabe"}},
       "Maxim DS89C450: 64 KB Flash, 1 KB MOVX-RAM, ein Takt je Zyklus, zwei Datenzeiger"},
      {kCustomPart, 0, 0, 0, kClassicClocksPerCycle, "", true, {},
       "eigene Größen von Programmspeicher und RAM"},
  };
}

// Part and model names are compared without regard to case, so "at89s52" finds "AT89S52".
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool IsCustom(const std::string& part) { return SameName(part, kCustomPart); }

// Upper-case digits without padding: 256 becomes "0x100".
std::string Hex(unsigned v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// Leaves *v alone when the text is refused, so callers can test the result before using it. The
// limit is itself an unsigned, so the cast back from the wider type loses nothing.
bool ParseUnsigned(const std::string& s, unsigned max, unsigned* v) {
  unsigned long long x = 0;
  if (!ParseDecDigits(s, max, &x)) return false;
  *v = static_cast<unsigned>(x);
  return true;
}

}  // namespace

// The static is filled by the first call and never changed afterwards, so references and pointers
// into it stay valid until the program ends; FindTargetPart relies on that.
const std::vector<TargetPart>& TargetParts() {
  static const std::vector<TargetPart> parts = [] {
    std::vector<TargetPart> all = MakeParts();
    for (TargetPart& p : all)
      std::stable_sort(p.sfrs.begin(), p.sfrs.end(),
                       [](const TargetSfr& a, const TargetSfr& b) { return a.addr < b.addr; });
    // Registers now stand in ascending address order within each part; the stable sort would keep
    // the table's order for two entries with the same address.
    return all;
  }();
  return parts;
}

// Null for an unknown name. The custom part is in the table too and gives a real pointer, so a
// caller that wants sizes must still tell it apart, as SizesOf does.
const TargetPart* FindTargetPart(const std::string& name) {
  for (const TargetPart& p : TargetParts())
    if (SameName(name, p.name)) return &p;
  return nullptr;
}

// Small leaves the switch and shares the final return, so the function has a result for every
// value. The words serve as compiler flag endings, as stored values and as what ParseModel
// accepts.
const char* ModelName(MemoryModel m) {
  switch (m) {
    case MemoryModel::Medium: return "medium";
    case MemoryModel::Large: return "large";
    case MemoryModel::Small: break;
  }
  return "small";
}

// Tries the names ModelName gives, so reading and writing cannot drift apart. A new model has to
// be added to this list as well. *m keeps its value when nothing matches.
bool ParseModel(const std::string& s, MemoryModel* m) {
  for (MemoryModel x : {MemoryModel::Small, MemoryModel::Medium, MemoryModel::Large})
    if (SameName(s, ModelName(x))) {
      *m = x;
      return true;
    }
  return false;
}

bool TargetSettings::operator==(const TargetSettings& o) const {
  // The typed-in sizes count only for "Eigenes"; a part from the table brings its own.
  if (!SameName(part, o.part.c_str()) || model != o.model || clock_hz != o.clock_hz ||
      stack_reserve != o.stack_reserve)
    return false;
  // For a table part, differing typed-in sizes are leftovers without effect, so two settings for
  // "AT89S52" are equal even if one holds an xram_size of 0 and the other 1024.
  return !IsCustom(part) || (code_size == o.code_size && iram_size == o.iram_size &&
                             xram_size == o.xram_size && clocks_per_cycle == o.clocks_per_cycle);
}

// Works in two ways: a known part other than the custom one brings all its values from the table,
// anything else takes them from the settings. It reports no error for an unknown name, which is
// why TargetProblem looks the name up first.
TargetSizes SizesOf(const TargetSettings& t) {
  TargetSizes s;
  const TargetPart* p = FindTargetPart(t.part);
  if (p && !IsCustom(t.part)) {
    s.name = p->name;
    s.code_size = p->code_size;
    s.iram_size = p->iram_size;
    s.xram_size = p->xram_size;
    s.clocks_per_cycle = p->clocks_per_cycle;
    s.s51_type = p->s51_type;
    return s;
  }
  // The custom part gets its table spelling however it was typed; an unknown name is passed on as
  // it stands.
  s.name = p ? kCustomPart : t.part;
  s.code_size = t.code_size;
  s.iram_size = t.iram_size;
  s.xram_size = t.xram_size;
  s.clocks_per_cycle = t.clocks_per_cycle;
  // Settings carry no simulator type, so it follows from the internal RAM: 256 bytes give "C52",
  // 128 give "C51".
  s.s51_type = t.iram_size > 128 ? "C52" : "C51";
  return s;
}

// Returns the first problem found as a message for the user, or an empty string when there is
// none. The name is checked first because the sizes mean little without a known part.
std::string TargetProblem(const TargetSettings& t) {
  if (!FindTargetPart(t.part)) return "Baustein --" + t.part + "-- ist unbekannt";
  const TargetSizes s = SizesOf(t);
  if (s.code_size < 1 || s.code_size > 65536)
    return "Programmspeicher muss 1 bis 65536 Byte groß sein";
  if (s.iram_size != 128 && s.iram_size != 256) return "Interner RAM hat 128 oder 256 Byte";
  if (s.xram_size > 65536) return "Externer RAM hat höchstens 65536 Byte";
  if (s.clocks_per_cycle < 1 || s.clocks_per_cycle > 12)
    return "Takte je Maschinenzyklus: 1 bis 12";
  if (t.clock_hz == 0) return "Taktfrequenz fehlt";
  // The reserve has to be smaller than the internal RAM, so 128 is refused on a part with 128
  // bytes but accepted on one with 256.
  if (t.stack_reserve >= s.iram_size)
    return "Stack-Reserve " + std::to_string(t.stack_reserve) + " Byte ist größer als der interne RAM";
  return "";
}

std::vector<std::string> TargetCompileFlags(const TargetSettings& t) {
  // TargetLinkFlags starts from the same list, so compiling and linking use the same memory model;
  // SDCC picks its runtime library by it.
  return {"-mmcs51", std::string("--model-") + ModelName(t.model)};
}

// For linking through the compiler driver: sizes in decimal, each as a separate word after its
// option.
std::vector<std::string> TargetLinkFlags(const TargetSettings& t) {
  const TargetSizes s = SizesOf(t);
  std::vector<std::string> flags = TargetCompileFlags(t);
  for (const std::string& f :
       {std::string("--code-size"), std::to_string(s.code_size), std::string("--iram-size"),
        std::to_string(s.iram_size), std::string("--xram-size"), std::to_string(s.xram_size)})
    flags.push_back(f);
  return flags;
}

std::vector<std::string> TargetSdldFlags(const TargetSettings& t) {
  const TargetSizes s = SizesOf(t);
  // The same three sizes as in TargetLinkFlags, but written in hexadecimal and with the linker's
  // own option letters.
  return {"-I", Hex(s.iram_size), "-X", Hex(s.xram_size), "-C", Hex(s.code_size)};
}

// Puts one blank between words and none at the ends; an empty list gives an empty string. Nothing
// is quoted, so a word that contains a blank can no longer be told from two words.
std::string JoinWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Reads a frequency such as "11,0592 MHz" in whole-number arithmetic, so no rounding occurs. There
// the scale is 1000000, the whole part 11 and the fraction 0592; four digits bring the fraction's
// scale down to 100, giving 11 * 1000000 + 592 * 100 = 11059200. *hz is written only on success.
bool ParseClockHz(const std::string& text, unsigned long* hz) {
  std::string s;
  // Blanks are dropped everywhere, so "12 MHz" and "12MHz" read alike, and so does "12 000 000".
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  unsigned long long scale = 1;
  // Cuts the unit off the end of s and sets the scale, ignoring case. The text must be longer than
  // the unit, so something is left to be read as the number.
  auto unit = [&](const char* u, unsigned long long f) {
    const size_t n = strlen(u);
    if (s.size() > n && strcasecmp(s.c_str() + s.size() - n, u) == 0) {
      s.resize(s.size() - n);
      scale = f;
      return true;
    }
    return false;
  };
  // "Hz" must come last: it is also the end of the other two, and trying it first would leave
  // "12M" of "12MHz". Without a unit the scale stays 1 and the number counts as Hz.
  if (!unit("MHz", 1000000) && !unit("kHz", 1000)) unit("Hz", 1);
  // Point and comma both serve as the decimal sign, so neither can be used to group thousands:
  // "12.000 MHz" is 12 MHz.
  const size_t point = s.find_first_of(".,");
  std::string whole = s.substr(0, point), frac;
  if (point != std::string::npos) frac = s.substr(point + 1);
  // The fraction may not go below one Hz.
  unsigned long long frac_scale = scale;
  for (size_t i = 0; i < frac.size(); ++i) {
    // Each fraction digit uses up one factor of ten. "1,234 kHz" ends at scale 1 and passes; a
    // fourth digit is refused, even a zero, and so is any fraction on a plain Hz value.
    if (frac_scale % 10 != 0) return false;
    frac_scale /= 10;
  }
  unsigned long long w = 0, f = 0;
  // With the whole part limited to 1000000000 and the scale to 1000000, the product stays at or
  // below 10^15 and fits 64 bits. The loop above lets at most six fraction digits through, hence
  // the limit of 999999 below.
  if (!ParseDecDigits(whole, 1000000000ULL, &w)) return false;
  if (point != std::string::npos && !ParseDecDigits(frac, 999999, &f)) return false;
  const unsigned long long value = w * scale + f * frac_scale;
  // Zero is refused because TargetProblem takes a clock of 0 as missing. The upper limit of 1 GHz
  // also fits an unsigned long of 32 bits.
  if (value == 0 || value > 1000000000ULL) return false;
  *hz = static_cast<unsigned long>(value);
  return true;
}

// Picks the largest unit that leaves a whole part of at least 1 and keeps all digits, so
// ParseClockHz reads the text back to the same value within its limit.
std::string FormatClockHz(unsigned long hz) {
  const char* unit = "Hz";
  unsigned long div = 1;
  if (hz >= 1000000) {
    unit = "MHz";
    div = 1000000;
  } else if (hz >= 1000) {
    unit = "kHz";
    div = 1000;
  }
  std::string out = std::to_string(hz / div);
  // Adding div puts a 1 in front of the padded remainder, and substr(1) takes it off again. For
  // 11059200 Hz the remainder 59200 becomes 1059200, then "059200", and without the end zeros
  // "0592". For plain Hz div is 1, which leaves an empty fraction.
  std::string frac = std::to_string(div + hz % div).substr(1);  // leading zeros kept
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "," + frac;
  return out + " " + unit;
}

// The keys are those SetTargetKey understands, so a new setting needs an entry in both. The clock
// is written as a bare number of Hz, which ParseClockHz accepts without a unit.
std::vector<std::pair<std::string, std::string>> TargetKeyValues(const TargetSettings& t) {
  const TargetPart* p = FindTargetPart(t.part);
  std::vector<std::pair<std::string, std::string>> kv = {
      {"baustein", p ? p->name : t.part},
      {"modell", ModelName(t.model)},
      {"takt", std::to_string(t.clock_hz)},
      {"stack", std::to_string(t.stack_reserve)},
  };
  // Sizes are written only for the custom part, matching operator==; for a table part they would
  // have no effect.
  if (IsCustom(t.part)) {
    kv.push_back({"code", std::to_string(t.code_size)});
    kv.push_back({"iram", std::to_string(t.iram_size)});
    kv.push_back({"xram", std::to_string(t.xram_size)});
    kv.push_back({"takte", std::to_string(t.clocks_per_cycle)});
  }
  return kv;
}

// Changes the one field the key stands for. On failure *t stays as it was and *error gets a
// message; on success *error is not touched. Keys must match exactly, in lower case, while part
// and model names may be in any case. No branch looks at another field, so entries can come in any
// order, and TargetProblem should be asked once all are set.
bool SetTargetKey(TargetSettings* t, const std::string& key, const std::string& value,
                  std::string* error) {
  // Returns false so that a branch can store the message and leave in one statement.
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  unsigned u = 0;
  if (key == "baustein") {
    const TargetPart* p = FindTargetPart(value);
    if (!p) return fail("Baustein --" + value + "-- ist unbekannt");
    // Stores the table's spelling, not the user's.
    t->part = p->name;
  } else if (key == "modell") {
    if (!ParseModel(value, &t->model))
      return fail("Speichermodell --" + value + "-- gibt es nicht (small, medium, large)");
  } else if (key == "takt") {
    unsigned long hz = 0;
    if (!ParseClockHz(value, &hz)) return fail("Taktfrequenz --" + value + "-- ist keine");
    t->clock_hz = hz;
  } else if (key == "stack") {
    // 255 is only the outer limit. A reserve of 200 passes here even with 128 bytes of internal
    // RAM, and TargetProblem then refuses the combination.
    if (!ParseUnsigned(value, 255, &u)) return fail("Stack-Reserve --" + value + "-- ist keine Zahl bis 255");
    t->stack_reserve = u;
  } else if (key == "code") {
    // Zero is refused here but allowed for xram below, since a part can do without external RAM
    // but not without program memory.
    if (!ParseUnsigned(value, 65536, &u) || u == 0)
      return fail("Programmspeicher --" + value + "-- ist keine Zahl von 1 bis 65536");
    t->code_size = u;
  } else if (key == "iram") {
    if (!ParseUnsigned(value, 256, &u) || (u != 128 && u != 256))
      return fail("Interner RAM --" + value + "-- ist weder 128 noch 256");
    t->iram_size = u;
  } else if (key == "xram") {
    if (!ParseUnsigned(value, 65536, &u))
      return fail("Externer RAM --" + value + "-- ist keine Zahl bis 65536");
    t->xram_size = u;
  } else if (key == "takte") {
    if (!ParseUnsigned(value, 12, &u) || u == 0)
      return fail("Takte je Zyklus --" + value + "-- ist keine Zahl von 1 bis 12");
    t->clocks_per_cycle = static_cast<int>(u);
  } else {
    return fail("unbekannter Eintrag --" + key + "--");
  }
  return true;
}
