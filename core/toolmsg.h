// Recognises the messages of the tool chain in its output lines: places of the form
// <file>:<line>: (sdcc, sdas8051, make, gcc style), the assembler's older form
// "?ASxxxx-Error-<c> in line N of FILE", make's failed-recipe line and make's directory
// changes; what a line means whatever stream it came on, and the first error of a failed
// build that is not the follow-up of an earlier one. Pure text work; nothing here looks
// at the file system.
#pragma once
#include <string>
#include <vector>

enum class MsgKind {
  Plain,    // an ordinary line
  Error,
  Warning,
  Note,     // a hint that belongs to another message ("In file included from ...")
  Ok,       // a tool's own word that it succeeded ("packihx: ... OK."); only MeaningOf
};

// What one output line says.
struct MsgLine {
  MsgKind kind = MsgKind::Plain;
  // A place: `file` as the tool printed it (or resolved, see MsgScanner), `line` from 1,
  // `column` from 1 or 0 when the tool gave none.
  bool has_place = false;
  std::string file;
  int line = 0;
  int column = 0;
  std::vector<std::string> also;  // see MsgPlace; filled by MsgScanner
  // make's "Entering directory" / "Leaving directory" (also in German), with the folder.
  enum class Dir { Same, Enter, Leave } dir = Dir::Same;
  std::string dir_path;
};

// A place a message points at, as the pane keeps it.
struct MsgPlace {
  std::string file;  // resolved path
  int line = 0;      // from 1
  int column = 0;    // from 1, 0 when unknown
  MsgKind kind = MsgKind::Error;
  // Other readings of a relative path, against the other folders make reported, newest
  // first: standard output and standard error come through separate pipes, so a line
  // may arrive after make has already said it left the folder. The first of `file` and
  // `also` that exists is meant.
  std::vector<std::string> also;
};

// Classifies one line of tool output (without its line end; a trailing '\r' is ignored).
MsgLine ClassifyLine(const std::string& text);

// What a line says, by its words alone and not by the stream it came on: an error or a
// warning, at a place or without one (sdcc's "at 1: error 258: ...", the linker's
// "?ASlink-Warning-..."; "Undefined Global" is an error, since the image jumps to
// nowhere), a program the shell could not start, a program that cannot open a file, a
// tool's "OK", or a plain line.
MsgKind MeaningOf(const std::string& text);
// The same for a line that ClassifyLine (or MsgScanner::Scan) has read already as `m`.
MsgKind MeaningOf(const std::string& text, const MsgLine& m);

// An error that only follows from an earlier one: the linker or the packer cannot open
// an object (.rel) or image (.ihx) that a failed step did not write.
bool IsFollowUpError(const std::string& text);

// The index of the first error of a build's output that is not a follow-up error; the
// first follow-up error when there is nothing else; -1 when no line is an error.
int FirstRealError(const std::vector<std::string>& lines);

// `file` taken relative to `folder` unless it is absolute, with "." and ".." parts and
// doubled slashes removed lexically. An empty folder leaves a relative path relative.
std::string ResolvePath(const std::string& folder, const std::string& file);

// Reads the lines of one tool run in order and resolves the places against the folder
// the tool ran in, following make's directory changes (make -C, recursive make).
class MsgScanner {
 public:
  explicit MsgScanner(std::string folder = "");
  // The line classified; a place's file is resolved against the current folder.
  MsgLine Scan(const std::string& text);
  // The folder relative places are taken against at this point of the output.
  const std::string& Folder() const;

  static constexpr size_t kMaxAlso = 8;

 private:
  std::string base_;
  std::vector<std::string> dirs_;
  std::vector<std::string> seen_;  // every folder so far, newest first
};
