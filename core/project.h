// A project: the file <name>.qwp in the project's folder, a small text in a fixed order
// (it sits well in version control) with the sources, the target, the download command
// and the open documents; reading it with German messages that name the line, writing
// it through the safe save of documents, and the sources a folder offers.
//
//   # Quarzwerk-Projekt
//   format = 1
//
//   [quellen]
//   main.c
//   lib/led.c
//   delay.asm
//
//   [zielsystem]
//   baustein = AT89S52
//   modell = small
//   takt = 11059200
//   stack = 16
//
//   [download]
//   befehl = avrdude -c usbasp -p 89s52 -U flash:w:'/home/u/blink/blink.hex':i
//
//   [dokumente]
//   main.c
//   lib/led.h
//
// Lines starting with '#' and empty lines are skipped, as is a byte-order mark. A list line is a path, taken
// without the blanks around it; paths are relative to the project's folder (absolute
// where they lie outside every folder it shares with the project). The target keys are
// those of TargetKeyValues; a missing key keeps its default.
#pragma once
#include <string>
#include <vector>

#include "core/targets.h"

extern const char* const kProjectExt;  // ".qwp"

// NoSource rather than None: X11 defines None as a macro.
enum class SourceKind { NoSource, C, Asm };
// By the extension, in any case: ".c" C, ".asm", ".a51" and ".s" assembler.
SourceKind SourceKindOf(const std::string& path);

struct Project {
  std::vector<std::string> sources;    // in the order they are linked
  TargetSettings target;
  std::string download;                // the download command last confirmed; "" none yet
  std::vector<std::string> documents;  // open documents, in tab order

  bool operator==(const Project& o) const;
  bool operator!=(const Project& o) const { return !(*this == o); }
};

// The project's name and folder from the path of its file: "/p/blink.qwp" gives "blink"
// and "/p".
std::string ProjectName(const std::string& project_file);
std::string ProjectFolder(const std::string& project_file);

// `path` (absolute) as the project file writes it: relative to `folder`, with ".." where
// the two share a folder below "/", else absolute.
std::string ProjectRelative(const std::string& folder, const std::string& path);
// An entry of the file as an absolute path.
std::string ProjectAbsolute(const std::string& folder, const std::string& entry);

// Why the project cannot be written so that it reads back the same, in German; empty when
// it can: an empty path, one with a line break, blanks around it, a leading '#' or '[',
// bytes that are not UTF-8, a download command with a line break, unusable target
// settings.
std::string ProjectProblem(const Project& p);

// Why `entry` cannot stand as a line of a list of the file and read back the same, in
// German naming it as `what` ("Dokument"); empty when it can.
std::string ProjectEntryProblem(const std::string& entry, const char* what);

// The text of the project file.
std::string ProjectText(const Project& p);

struct ProjectError {
  int line = 0;      // from 1; 0 when the file as a whole is meant
  std::string text;  // German
};
// Reads a project file's text. False with the line and what is wrong there: an unknown
// section or key, a line that is no "name = value", a value that does not fit, a source
// that is no C or assembler file or is listed twice, a format newer than this program's.
bool ParseProject(const std::string& text, Project* p, ProjectError* error);

// "Projektdatei --/p/x.qwp--, Zeile 7: ..." (without the line when it is 0).
std::string ProjectErrorText(const std::string& project_file, const ProjectError& e);

// Reads and parses the file; false with a German message naming it.
bool LoadProject(const std::string& project_file, Project* p, std::string* error);
// Writes the file through the safe save of documents (SaveFileBytes): the old file stays
// whole until the new one is on disk. False with a German message naming it.
bool SaveProject(const std::string& project_file, const Project& p, std::string* error);

// The sources a folder offers for a new project: the names of its regular files (also
// through symbolic links) with a source extension, hidden files left out, sorted by byte.
// An assembler file beside a C file of the same name (what sdcc writes for it, and the
// same object) is left out.
std::vector<std::string> FolderSources(const std::string& folder);
