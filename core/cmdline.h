// Shell command lines of the tool-chain commands. Pure string building: every path or
// name the program places into a line becomes one single-quoted shell word; programs,
// options and redirection operators stay bare. Lines grow as needed, so no path is cut.
#pragma once
#include <string>
#include <vector>

#include "core/targets.h"

// `s` as one single-quoted shell word; each ' inside is written as '\''.
std::string ShellQuote(const std::string& s);

// The steps that turn a source into base.hex, in the order they run, for the file kind
// (1 assembler, 2 C). `cFn` is the source's directory without the final '/' (empty for a
// file directly under "/"), `cTx` the base path cFn + "/" + base name, `src` the source
// path. Empty for a kind that cannot be compiled. The target's memory model and sizes
// follow the options the command always had, so that the linker checks the image against
// the chip and writes its memory summary cTx.mem.
//  C:   sdcc compiles and links the complete image cTx.ihx itself; then packihx.
//  asm: sdas8051 writes cTx.rel and cTx.lst beside the source, sdld links it to cTx.ihx
//       and relocates the listing into cTx.rst; packihx.
std::vector<std::string> CompileCommands(int kind, const std::string& cFn,
                                         const std::string& cTx, const std::string& src,
                                         const TargetSettings& target = TargetSettings());

// The same steps without their redirections: the shell line of each step and the files
// its standard output and standard error go to, for a runner that copies the streams
// itself. `show_out` is false where standard output is the data of a file (the packer's
// HEX records) rather than messages.
struct CompileStep {
  std::string line;
  std::string out, err;  // empty: not copied
  bool out_append = false, err_append = false;
  bool show_out = true;
};
std::vector<CompileStep> CompileSteps(int kind, const std::string& cFn, const std::string& cTx,
                                      const std::string& src,
                                      const TargetSettings& target = TargetSettings());
// A step as one shell line whose redirections write its copies: messages with "1>" and
// "2>" ("1>>", "2>>" to append), a product of the step (its output not shown) with ">".
std::string StepShellLine(const CompileStep& step);

// make -C 'dir' FNM='base'. make expands a '$' in a command-line value, so each one is
// doubled: make then takes the name literally.
std::string MakeCommand(const std::string& cFn, const std::string& base);
// make clean -C 'dir' FNM='base', with the name passed as for MakeCommand.
std::string CleanCommand(const std::string& cFn, const std::string& base);
// Zielfunk 'dir/base.ihx', the proposal of the download dialog.
std::string DownloadProposal(const std::string& cFn, const std::string& base);

// Why the source `src` with the base name `base` cannot be compiled without harm, in
// German; empty when it can. The tools take a path with a line break for another one, the
// base name must be the whole file name without its extension, and every output file
// (base plus a four-letter suffix such as ".asm") must fit a file name.
std::string BuildNameProblem(const std::string& src, const std::string& base);

// Why make cannot be given `base` as FNM, in German; empty when it can. make drops
// leading blanks of a value and ends it at a line break.
std::string MakeNameProblem(const std::string& base);

// The first bytes of a file start with the header comment that SDCC puts at the top of
// every assembler file it writes: a line of ';' and dashes, then "; File Created by SDCC".
bool IsSdccOutput(const std::string& head);

// The exit status of a command from system()'s result: the exit code of a normal exit,
// 128 + the signal number when the shell was killed, -1 when no shell could be run.
int ExitStatus(int system_result);
