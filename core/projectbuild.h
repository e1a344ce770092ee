// The build of a project as a plan of shell steps: every module whose source, or a file
// it includes, is newer than its object is compiled (sdcc -c) or assembled (sdas8051),
// then all objects are linked into one image named after the project and packed to
// .hex. What is stale is read from file times through a seam that tests can replace.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/cmdline.h"
#include "core/project.h"

// How the plan sees the disk.
struct BuildFiles {
  // The modification time of `path` (following links); false when there is none.
  std::function<bool(const std::string& path, timespec* mtime)> mtime;
  // The whole text of `path`; false when it cannot be read.
  std::function<bool(const std::string& path, std::string* text)> read;
};
// The real disk.
BuildFiles DiskFiles();

// The names a source pulls in with quotes: `#include "x.h"` in C, `.include "x.inc"`
// (also `.incl`, any delimiter) in assembler, in the order they appear. <...> includes
// are the compiler's own and left out.
std::vector<std::string> QuotedIncludes(const std::string& text, SourceKind kind);

// Every file `source` (an absolute path) depends on through its quoted includes, followed
// to `max_depth` levels, each file once, cycles harmless. A name is looked up beside the
// file that includes it and beside the source (the preprocessor takes the former, the
// assembler the latter); names found in neither place are left out.
std::vector<std::string> IncludedFiles(const std::string& source, const BuildFiles& files,
                                       int max_depth = 16);

// The object file of a module: the source's path with ".rel" for its extension, where
// sdcc -c and sdas8051 write it.
std::string ObjectOf(const std::string& source);

// Whether a module must be built again, and why (German, for the message pane).
struct ModuleState {
  std::string source;  // absolute
  std::string object;  // its .rel
  SourceKind kind = SourceKind::NoSource;
  bool stale = false;
  std::string reason;  // "main.rel fehlt", "led.h ist neuer als main.rel", ...
};
// The state of every module of the project in `folder`: stale when its object is
// missing, older than the source or than a file it includes, or (for C) was compiled for
// another memory model (the "O" line of the object names sdcc's options).
std::vector<ModuleState> ModuleStates(const std::string& folder, const Project& p,
                                      const BuildFiles& files);

// One step of a build.
struct BuildStep {
  enum class Kind { Compile, Assemble, Link, Pack } kind = Kind::Compile;
  std::string source;  // the module (Compile, Assemble); empty for Link and Pack
  CompileStep step;    // the shell line and the files its output is copied to
  // Run this step even though an earlier one failed: every module is compiled so that
  // all their messages are seen, but nothing is linked or packed after a failure.
  bool after_failure = false;
};

struct BuildPlan {
  std::string image;  // <folder>/<name>.ihx
  std::string hex;    // <folder>/<name>.hex
  std::string mem;    // <folder>/<name>.mem, the linker's memory summary
  std::string log;    // <folder>/<name>.log: every step's output, appended in order
  // Files a build must remove before its first step, so that nothing older can pass for
  // its result: image, hex, memory summary and log.
  std::vector<std::string> remove_first;
  // The assembler files sdcc will write for the C modules it compiles: the caller makes
  // sure each is absent or SDCC's own (IsSdccOutput) before anything runs.
  std::vector<std::string> sdcc_writes;
  std::vector<BuildStep> steps;
  std::vector<ModuleState> modules;  // the state of every module, in project order
};

// The plan for the project in `project_file`. False with a German reason when it cannot
// be built: no sources, a source that does not exist or is not a regular file, a name the
// tools cannot take (BuildNameProblem), two modules that would write the same object,
// unusable target settings. C projects (at least one C module) link with sdcc, which
// brings in the start-up code and the runtime library; assembler-only projects link with
// sdld.
bool PlanBuild(const std::string& project_file, const Project& p, const BuildFiles& files,
               BuildPlan* plan, std::string* error);
