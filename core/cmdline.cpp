#include "core/cmdline.h"

#include <limits.h>
#include <sys/wait.h>

#include <cctype>

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

std::string StepShellLine(const CompileStep& step) {
  std::string line = step.line;
  if (!step.out.empty()) {
    const char* op = step.show_out ? (step.out_append ? " 1>> " : " 1> ")
                                   : (step.out_append ? " >> " : " > ");
    line += op + ShellQuote(step.out);
  }
  if (!step.err.empty()) line += (step.err_append ? " 2>> " : " 2> ") + ShellQuote(step.err);
  return line;
}

std::vector<CompileStep> CompileSteps(int kind, const std::string& cFn,
                                     const std::string& cTx, const std::string& src,
                                     const TargetSettings& target) {
  const std::string log = cTx + ".log", err = cTx + ".err";
  CompileStep link, pack;
  // sdld derives its output name from the base path by cutting at the first '.' anywhere
  // in it, and takes a base path whose name holds a '.' for a complete file name; with a
  // '.' in the path the output and object file are named explicitly. -u also writes the
  // relocated listing cTx.rst, which the debugger maps lines with; -M the memory summary
  // cTx.mem, which the size report reads. Its warnings ("Undefined Global") go to the log
  // as well.
  const std::string sdld = "sdld -i -u -M " + JoinWords(TargetSdldFlags(target)) + " ";
  link.line = cTx.find('.') == std::string::npos
                  ? sdld + ShellQuote(cTx)
                  : sdld + ShellQuote(cTx + ".ihx") + " " + ShellQuote(cTx + ".rel");
  link.out = log;
  link.out_append = true;
  link.err = log;
  link.err_append = true;
  pack.line = "packihx " + ShellQuote(cTx + ".ihx");
  pack.out = cTx + ".hex";
  pack.err = log;
  pack.err_append = true;
  pack.show_out = false;
  CompileStep first;
  first.out = log;
  first.err = err;
  switch (kind) {
    case 2: {
      // Without -c sdcc links the image with the start-up code and the runtime library
      // itself; a second link of the object alone would overwrite it with a broken one.
      // The target's flags without the -mmcs51 that leads them: the fixed options have it.
      std::vector<std::string> flags = TargetLinkFlags(target);
      flags.erase(flags.begin());
      first.line = "sdcc -mmcs51 --debug --verbose --nolospre " + JoinWords(flags) + " -o " +
                   ShellQuote(cFn + "/") + " " + ShellQuote(src);
      return {first, pack};
    }
    case 1:
      // sdas8051 writes the object next to the source, named after the source without its
      // extension: that is cTx.rel, since the base name is cut from the file name the same way.
      first.line = "sdas8051 -plosgff " + ShellQuote(src);
      return {first, link, pack};
    default:
      return {};
  }
}

std::vector<std::string> CompileCommands(int kind, const std::string& cFn,
                                         const std::string& cTx, const std::string& src,
                                         const TargetSettings& target) {
  std::vector<std::string> lines;
  for (const CompileStep& step : CompileSteps(kind, cFn, cTx, src, target))
    lines.push_back(StepShellLine(step));
  return lines;
}

namespace {

// A value for make's command line that make takes literally: '$' is make's only
// expansion character there.
std::string MakeLiteral(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '$') out += '$';
  }
  return out;
}

std::string MakeLine(const char* words, const std::string& cFn, const std::string& base) {
  // make refuses an empty -C argument; a file directly under "/" has the directory "/".
  const std::string dir = cFn.empty() ? "/" : cFn;
  return std::string(words) + " -C " + ShellQuote(dir) +
         " FNM=" + ShellQuote(MakeLiteral(base));
}

}  // namespace

std::string MakeCommand(const std::string& cFn, const std::string& base) {
  return MakeLine("make", cFn, base);
}

std::string CleanCommand(const std::string& cFn, const std::string& base) {
  return MakeLine("make clean", cFn, base);
}

std::string DownloadProposal(const std::string& cFn, const std::string& base) {
  return "Zielfunk " + ShellQuote(cFn + "/" + base + ".ihx");
}

std::string BuildNameProblem(const std::string& src, const std::string& base) {
  // sdcc hands paths on to the preprocessor and assembler through a shell, escaped with
  // backslashes, and a backslash before a line break joins the lines: another file.
  if (src.find('\n') != std::string::npos) return "Zeilenumbruch im Pfad";
  std::string name = src.substr(src.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (base != name) return "Name --" + base + "-- ist nicht der Dateiname ohne Endung";
  if (base.empty()) return "kein Name vor der Endung";
  if (base.size() + 4 > NAME_MAX)
    return "Name zu lang für die Ausgabedateien (.asm, .ihx, .hex ...)";
  return "";
}

std::string MakeNameProblem(const std::string& base) {
  if (base.find('\n') != std::string::npos) return "Zeilenumbruch im Namen";
  if (!base.empty() && isspace(static_cast<unsigned char>(base[0])))
    return "Leerraum am Anfang des Namens";
  return "";
}

bool IsSdccOutput(const std::string& head) {
  // Line 1: ';' and at least a few dashes, nothing else (a CR before the LF is allowed).
  size_t eol = head.find('\n');
  if (eol == std::string::npos) return false;
  size_t end = eol > 0 && head[eol - 1] == '\r' ? eol - 1 : eol;
  if (end < 5 || head[0] != ';') return false;
  for (size_t i = 1; i < end; ++i)
    if (head[i] != '-') return false;
  static const char kCreated[] = "; File Created by SDCC";
  return head.compare(eol + 1, sizeof kCreated - 1, kCreated) == 0;
}

int ExitStatus(int system_result) {
  if (system_result == -1) return -1;
  if (WIFEXITED(system_result)) return WEXITSTATUS(system_result);
  if (WIFSIGNALED(system_result)) return 128 + WTERMSIG(system_result);
  return -1;
}
