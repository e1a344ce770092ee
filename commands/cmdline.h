// Shell command lines of the tool-chain commands. Pure string building: every path or
// name the program places into a line becomes one single-quoted shell word; programs,
// options and redirection operators stay bare. Lines grow as needed, so no path is cut.
#pragma once
#include <string>
#include <vector>

// `s` as one single-quoted shell word; each ' inside is written as '\''.
std::string ShellQuote(const std::string& s);

// The steps that turn a source into base.hex, in the order they run, for the file kind
// (1 assembler, 2 C). `cFn` is the source's directory without the final '/' (empty for a
// file directly under "/"), `cTx` the base path cFn + "/" + base name, `src` the source
// path. Empty for a kind that cannot be compiled.
//  C:   sdcc compiles and links the complete image cTx.ihx itself; then packihx.
//  asm: sdas8051 writes cTx.rel beside the source, sdld links it to cTx.ihx; packihx.
std::vector<std::string> CompileCommands(int kind, const std::string& cFn,
                                         const std::string& cTx, const std::string& src);

// make -C 'dir' FNM='base'
std::string MakeCommand(const std::string& cFn, const std::string& base);
// make clean -C 'dir' FNM='base'
std::string CleanCommand(const std::string& cFn, const std::string& base);
// Zielfunk 'dir/base.ihx', the proposal of the download dialog.
std::string DownloadProposal(const std::string& cFn, const std::string& base);

// The exit status of a command from system()'s result: the exit code of a normal exit,
// 128 + the signal number when the shell was killed, -1 when no shell could be run.
int ExitStatus(int system_result);
