/*
 * Offers a fixed table of flasher presets, turns a preset into a shell line and finds out whether
 * the program of a line can be run. The table is built on first use and kept, so the pointers
 * PresetsFor hands out stay good. FlasherLine goes from preset to line; CommandProgram goes the
 * other way and takes the program out of a line, in the form that ProgramOnPath, ShellBuiltin and
 * NotInstalledMessage expect.
 */
#include "core/flashers.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "core/cmdline.h"
#include "core/numparse.h"

const char* const kDefaultPort = "/dev/ttyUSB0";

namespace {

// stcgal is no Debian package; pip brings it. avrdude in Debian 12 (7.1) knows no AT89S
// part, so its presets need a part definition of the user's own or a newer avrdude.
const char kAvrdudeNote[] =
    "avrdude braucht eine Teiledefinition für den AT89S5x (Debian 12 bringt keine mit)";

// The second field repeats the first word of the pattern, and FlasherProblem and
// NotInstalledMessage compare with it, so change both together. Placeholders stand without quotes
// because FlasherLine brings its own.
std::vector<FlasherPreset> MakePresets() {
  return {
      {"STC89/STC90 über stcgal", "stcgal", "stcgal -P stc89 -p {port} {ihx}", "pip install stcgal",
       {"STC89C52RC"}, ""},
      {"STC12 über stcgal", "stcgal", "stcgal -P stc12 -p {port} {ihx}", "pip install stcgal",
       {"STC12C5A60S2"}, ""},
      {"STC15 über stcgal", "stcgal", "stcgal -P stc15 -p {port} {ihx}", "pip install stcgal",
       {"STC15W408AS"}, ""},
      {"AT89S52 über USBasp (avrdude)", "avrdude", "avrdude -c usbasp -p 89s52 -U flash:w:{hex}:i",
       "apt install avrdude", {"AT89S52"}, kAvrdudeNote},
      {"AT89S51 über USBasp (avrdude)", "avrdude", "avrdude -c usbasp -p 89s51 -U flash:w:{hex}:i",
       "apt install avrdude", {"AT89S51"}, kAvrdudeNote},
      {"AT89S52 über USBtiny (s51dude)", "s51dude", "s51dude -p s52 -u {hex}", "apt install s51dude",
       {"AT89S52"}, ""},
  };
}

// The whole name has to match, in any case: "at89s52" fits "AT89S52", "AT89S5" does not.
bool MadeFor(const FlasherPreset& p, const std::string& part) {
  for (const std::string& x : p.parts)
    if (strcasecmp(x.c_str(), part.c_str()) == 0) return true;
  return false;
}

bool IsNameChar(char c, bool first) {
  return c == '_' || isalpha(static_cast<unsigned char>(c)) ||
         (!first && isdigit(static_cast<unsigned char>(c)));
}

// NAME=value with a plain name: the shell sets it for the command that follows.
bool IsAssignment(const std::string& w) {
  const size_t eq = w.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  // "PORT_2=x" passes, while "2PORT=x" and "--baud=9600" fail at their first character and so
  // count as ordinary words.
  for (size_t i = 0; i < eq; ++i)
    if (!IsNameChar(w[i], i == 0)) return false;
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Folders usually carry the execute bit too, so access alone would accept them.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

const std::vector<FlasherPreset>& FlasherPresets() {
  static const std::vector<FlasherPreset> presets = MakePresets();
  return presets;
}

// Two passes keep the table's order within each group: for AT89S52 the USBasp and USBtiny presets
// for it come first, then the other four. A part that no preset names gives the plain table order.
std::vector<const FlasherPreset*> PresetsFor(const std::string& part) {
  std::vector<const FlasherPreset*> out;
  for (const FlasherPreset& p : FlasherPresets())
    if (MadeFor(p, part)) out.push_back(&p);
  for (const FlasherPreset& p : FlasherPresets())
    if (!MadeFor(p, part)) out.push_back(&p);
  return out;
}

std::string FlasherLine(const FlasherPreset& p, const std::string& image_base,
                        const std::string& port) {
  const std::pair<const char*, std::string> fills[] = {
      {"{port}", ShellQuote(port)},
      {"{ihx}", ShellQuote(image_base + ".ihx")},
      {"{hex}", ShellQuote(image_base + ".hex")},
  };
  std::string out;
  const std::string pattern = p.pattern;
  // One pass from left to right: text filled in is not scanned again, so a path that itself
  // contains "{port}" stays as it is. With the base "/tmp/a", "-u {hex}" becomes "-u
  // '/tmp/a.hex'". Unknown braces are copied character by character.
  for (size_t at = 0; at < pattern.size();) {
    bool filled = false;
    for (const auto& f : fills) {
      if (pattern.compare(at, strlen(f.first), f.first) == 0) {
        out += f.second;
        at += strlen(f.first);
        filled = true;
        break;
      }
    }
    if (!filled) out += pattern[at++];
  }
  return out;
}

std::string FlasherProblem(const FlasherPreset& p, const std::string& image_base) {
  // A colon also parts the fields of avrdude's -U option, as in flash:w:FILE:i; the other patterns
  // give the path as a word of its own.
  if (strcmp(p.program, "avrdude") == 0 && image_base.find(':') != std::string::npos)
    return "avrdude kann kein Abbild nennen, dessen Pfad einen Doppelpunkt enthält: --" +
           image_base + ".hex--";
  return "";
}

std::string CommandProgram(const std::string& line) {
  for (const std::string& w : Words(line)) {
    if (IsAssignment(w)) continue;
    // Quotes, expansions and operators leave the name open until the shell has worked on them, so
    // "$HOME/bin/x" gives the same empty answer as a line without a program.
    for (char c : w)
      if (strchr("'\"$`\\<>|;&(){}*?[", c)) return "";
    return w;
  }
  return "";
}

bool ProgramOnPath(const std::string& program, const std::string& path_env) {
  // Empty is what CommandProgram returns when it cannot tell, so a caller has to test for that
  // before it reports a program as not found.
  if (program.empty()) return false;
  // As in the shell, a name with a '/' is taken as a path and not searched for.
  if (program.find('/') != std::string::npos) return IsExecutableFile(program);
  // An empty entry of the search path stands for the current folder.
  for (const std::string& dir : SplitAt(path_env, ':'))
    if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + program)) return true;
  return false;
}

// ProgramOnPath may find no "cd", yet the shell runs it; false there means a program is absent
// only when this is false too.
bool ShellBuiltin(const std::string& word) {
  // The special builtins and reserved words of POSIX sh, and the regular builtins that
  // dash (Debian's /bin/sh) has but no folder of the search path needs to hold.
  static const char* const kWords[] = {
      "!", ".", ":", "[", "alias", "bg", "break", "case", "cd", "command", "continue", "do",
      "done", "echo", "elif", "else", "esac", "eval", "exec", "exit", "export", "false", "fc",
      "fg", "fi", "for", "getopts", "hash", "if", "jobs", "kill", "local", "printf", "pwd",
      "read", "readonly", "return", "set", "shift", "test", "then", "times", "trap", "true",
      "type", "ulimit", "umask", "unalias", "unset", "until", "wait", "while"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

std::string NotInstalledMessage(const std::string& program) {
  // Several presets share a program and the first one's install hint is shown, so they need to
  // carry the same hint.
  for (const FlasherPreset& p : FlasherPresets())
    if (program == p.program)
      return "Programm --" + program + "-- ist nicht installiert (" + p.install + ")";
  return "Programm --" + program + "-- nicht gefunden";
}
