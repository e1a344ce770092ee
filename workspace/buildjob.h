// What a build hands to the tool job besides its shell lines: the checks of the files it
// will write before anything runs, the size of the image after it (read from the
// linker's memory summary and held against the target), and the build of the open
// project with only its changed modules compiled.
#pragma once
#include <string>

#include "core/targets.h"
#include "workspace/tooljob.h"

class ProjectState;

// Whether sdcc may write its assembler output `asm_path` when it compiles `source`: only
// where nothing is or SDCC's own output is. Tells the user and returns false otherwise.
bool SdccMayWrite(const std::string& asm_path, const std::string& source);

// Removes a file a previous build left, so that nothing older can pass for the result of
// this one. False, after telling the user, when it stays.
bool RemoveOld(const std::string& path);

// The exit status a shell would report for a step's end: the exit code, 128 + the signal
// number, -1 when it could not be started.
int StatusOf(const RunResult& r);
// Tells the user when the shell could not start the program `tool` at all (exit status
// 127: not on the search path; 126: not executable; -1). True when it said so.
bool ReportUnstartable(int status, const std::string& tool);

// The lines after a build that made the memory summary `mem`: the size line ("Code 139
// von 8192 Byte (2 %), ..."), and in red before it every limit of `target` the image
// exceeds, which makes the build fail. Nothing when there is no summary (nothing was
// linked); a summary that does not read is said so.
RunReport SizeReport(const std::string& mem, const TargetSettings& target);

// The order that builds the open project for `target`: every module whose source or an
// included file is newer than its object compiled or assembled (all of them even after
// one failed, so that every message is seen), then, when they all succeeded, the link
// into <name>.ihx, the packing into <name>.hex and the size report; every step's output
// also goes into <name>.log. Old products are removed first. False, after telling the
// user why, when the build cannot start.
bool ProjectBuildOrder(const ProjectState& project, const TargetSettings& target, ToolOrder* order);
