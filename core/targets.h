// The target chip: a table of common 8051 parts with their memory sizes, core speed,
// simulator type and extra registers, the settings a project keeps for its target, and
// the SDCC flags and project-file lines made from them.
#pragma once
#include <string>
#include <utility>
#include <vector>

// A register a part has beyond the 8051's (or the 8052's) own set, in the form the SFR
// tables take: name as SDCC's headers and the data sheets write it, address 0x80..0xFF,
// and a German meaning of one line.
struct TargetSfr {
  const char* name;
  unsigned addr;
  const char* meaning;
};

// One part of the table.
struct TargetPart {
  const char* name;        // "AT89S52"; "Eigenes" is the part with sizes typed in
  unsigned code_size;      // bytes of program memory the program may fill
  unsigned iram_size;      // internal RAM: 128 or 256 bytes
  unsigned xram_size;      // external RAM on the chip (MOVX); 0 when none
  int clocks_per_cycle;    // 12 for the classic core, 1 for one-clock cores
  const char* s51_type;    // the CPU type s51 simulates it as ("-t C52")
  bool timer2;             // the base register set is the 8052's (timer 2) rather than the 8051's
  std::vector<TargetSfr> sfrs;  // registers beyond the base set, by address
  const char* note;        // German, one line, for the dialog
};

// The parts in the order the dialog lists them; "Eigenes" is the last.
const std::vector<TargetPart>& TargetParts();
// The part of that name, in any case; null when the table has none.
const TargetPart* FindTargetPart(const std::string& name);
extern const char* const kCustomPart;  // "Eigenes"

enum class MemoryModel { Small, Medium, Large };
// "small", "medium", "large".
const char* ModelName(MemoryModel m);
bool ParseModel(const std::string& s, MemoryModel* m);

// What a project (or the program, while no project is open) keeps about its target.
struct TargetSettings {
  std::string part = "8052";
  // The sizes of "Eigenes"; a part from the table brings its own.
  unsigned code_size = 65536;
  unsigned iram_size = 256;
  unsigned xram_size = 0;
  int clocks_per_cycle = 12;
  MemoryModel model = MemoryModel::Small;
  unsigned long clock_hz = 11059200;
  unsigned stack_reserve = 16;  // bytes of internal RAM the stack must have at least

  // Equal in everything that takes effect: the typed-in sizes count only for "Eigenes".
  bool operator==(const TargetSettings& o) const;
  bool operator!=(const TargetSettings& o) const { return !(*this == o); }
};

// The figures that hold for the settings: those of the part, or the typed-in ones.
struct TargetSizes {
  std::string name;  // the part's name as the table writes it
  unsigned code_size = 0, iram_size = 0, xram_size = 0;
  int clocks_per_cycle = 12;
  std::string s51_type;
};
TargetSizes SizesOf(const TargetSettings& t);

// Why the settings cannot be used, in German; empty when they can. Unknown part, sizes
// out of range (code 1..65536, internal RAM 128 or 256, external RAM 0..65536), a
// clock of 0, a stack reserve larger than the internal RAM.
std::string TargetProblem(const TargetSettings& t);

// The flags of sdcc: for compiling a module (-mmcs51 and the memory model, which every
// module and the link must share) and for linking (also the sizes the linker checks).
// No flag ever needs quoting. The stack reserve is not handed to the linker: with
// --stack-size the linker reports only the reserve as free stack and hides how much room
// the stack really has; the reserve is checked against the size report instead.
std::vector<std::string> TargetCompileFlags(const TargetSettings& t);
std::vector<std::string> TargetLinkFlags(const TargetSettings& t);
// The same sizes for sdld itself (-I, -X, -C in hex), which links assembler-only images.
std::vector<std::string> TargetSdldFlags(const TargetSettings& t);
// Words joined by single blanks.
std::string JoinWords(const std::vector<std::string>& words);

// A clock as the user types it: "11059200", "11.0592 MHz", "11,0592MHz", "32768 Hz",
// "24000 kHz" (a number without unit is Hz). At most 1 GHz, more than 0.
bool ParseClockHz(const std::string& s, unsigned long* hz);
// "11,0592 MHz", "12 MHz", "32,768 kHz", "500 Hz".
std::string FormatClockHz(unsigned long hz);

// The settings as the lines of the project file's target section, in a fixed order:
// "baustein", "modell", "takt" (Hz), "stack", and for "Eigenes" also "code", "iram",
// "xram", "takte" (clocks per machine cycle).
std::vector<std::pair<std::string, std::string>> TargetKeyValues(const TargetSettings& t);
// Takes one such line into `t`. False with a German reason for an unknown key or a
// value that does not fit the key; `t` is then unchanged.
bool SetTargetKey(TargetSettings* t, const std::string& key, const std::string& value,
                  std::string* error);
