// Download presets: the command lines of the flashers 8051 users run (stcgal for STC
// parts, avrdude and s51dude for Atmel's AT89S parts), with the image and the port
// filled in as quoted words; whether a command's program is installed, and the German
// message that says how to get it.
#pragma once
#include <string>
#include <vector>

extern const char* const kDefaultPort;  // "/dev/ttyUSB0"

struct FlasherPreset {
  const char* label;     // German, for the dialog: "STC89/STC90 über stcgal"
  const char* program;   // the program the line starts: "stcgal"
  // The line with the placeholders {port}, {ihx} and {hex}: the serial port, the image
  // as <base>.ihx and packed as <base>.hex.
  const char* pattern;
  const char* install;   // how to get the program: "pip install stcgal"
  std::vector<std::string> parts;  // the target parts it is made for
  const char* note;      // German hint for the dialog; "" when there is none
};

// Every preset, in the dialog's order.
const std::vector<FlasherPreset>& FlasherPresets();
// The presets made for `part` first, then the others, each group in table order.
std::vector<const FlasherPreset*> PresetsFor(const std::string& part);

// The preset's line for the image `image_base` (its path without extension) and `port`,
// each path one single-quoted shell word.
std::string FlasherLine(const FlasherPreset& p, const std::string& image_base,
                        const std::string& port = kDefaultPort);
// Why the line would not reach the flasher as meant, in German; empty when it would.
// avrdude takes ':' in its -U argument for a separator, so an image path holding one
// cannot be named there.
std::string FlasherProblem(const FlasherPreset& p, const std::string& image_base);

// The program a shell line starts: its first word after leading NAME=value assignments.
// Empty when that word is not a plain name (quotes, '$', '`', '\\', a redirection first),
// since then only the shell knows.
std::string CommandProgram(const std::string& line);
// Whether `program` can be started: a name with a '/' names the file itself, any other
// is looked up in the folders of `path_env` (the form of $PATH; an empty entry is the
// current folder). Only executable regular files count.
bool ProgramOnPath(const std::string& program, const std::string& path_env);
// Whether the shell runs `word` itself, as a builtin or a keyword ("cd", "exit", "if"),
// so that no program of that name needs to be on the search path.
bool ShellBuiltin(const std::string& word);
// "Programm --stcgal-- ist nicht installiert (pip install stcgal)" for a known flasher,
// "Programm --x-- nicht gefunden" for anything else.
std::string NotInstalledMessage(const std::string& program);
