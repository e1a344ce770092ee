#include "commands/cmdline.h"

#include <sys/wait.h>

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

namespace {

// sdld derives its output name from the base path by cutting at the first '.' anywhere in
// it, and takes a base path whose name holds a '.' for a complete file name. With a '.'
// in the path the output and object file are therefore named explicitly.
std::string LinkCommand(const std::string& cTx) {
  std::string log = ShellQuote(cTx + ".log");
  if (cTx.find('.') == std::string::npos) return "sdld -i " + ShellQuote(cTx) + " 1>> " + log;
  return "sdld -i " + ShellQuote(cTx + ".ihx") + " " + ShellQuote(cTx + ".rel") + " 1>> " + log;
}

std::string PackCommand(const std::string& cTx) {
  return "packihx " + ShellQuote(cTx + ".ihx") + " > " + ShellQuote(cTx + ".hex") + " 2>> " +
         ShellQuote(cTx + ".log");
}

}  // namespace

std::vector<std::string> CompileCommands(int kind, const std::string& cFn,
                                         const std::string& cTx, const std::string& src) {
  const std::string logs =
      " 1> " + ShellQuote(cTx + ".log") + " 2> " + ShellQuote(cTx + ".err");
  switch (kind) {
    case 2:
      // Without -c sdcc links the image with the start-up code and the runtime library
      // itself; a second link of the object alone would overwrite it with a broken one.
      return {"sdcc -mmcs51 --debug --verbose --nolospre -o " + ShellQuote(cFn + "/") + " " +
                  ShellQuote(src) + logs,
              PackCommand(cTx)};
    case 1:
      // sdas8051 writes the object next to the source, named after the source without its
      // extension: that is cTx.rel, since the base name is cut from the file name the same way.
      return {"sdas8051 -plosgff " + ShellQuote(src) + logs, LinkCommand(cTx), PackCommand(cTx)};
    default:
      return {};
  }
}

namespace {

std::string MakeLine(const char* words, const std::string& cFn, const std::string& base) {
  // make refuses an empty -C argument; a file directly under "/" has the directory "/".
  const std::string dir = cFn.empty() ? "/" : cFn;
  return std::string(words) + " -C " + ShellQuote(dir) + " FNM=" + ShellQuote(base);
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

int ExitStatus(int system_result) {
  if (system_result == -1) return -1;
  if (WIFEXITED(system_result)) return WEXITSTATUS(system_result);
  if (WIFSIGNALED(system_result)) return 128 + WTERMSIG(system_result);
  return -1;
}
