// Find in files: the lines of a list of source files that hold a text, without regard
// to case, as "file:line: text" places; done in slices, so that the event loop can keep
// the window answering between them, with progress and cancel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/textfile.h"
#include "core/textsearch.h"

// Whether a file name ends in one of the source extensions .c .h .asm .a51 .inc .s
// (in any case: ".ASM" too).
bool IsSourceName(const std::string& name);

// The source files in `folder` (IsSourceName), as folder + "/" + name, sorted by name;
// hidden files (".name") are left out. With `recursive`, then those of each sub-folder,
// in the order of their names, leaving out hidden folders and not following symbolic
// links to folders.
std::vector<std::string> ListSourceFiles(const std::string& folder, bool recursive = false);

// One line that holds the text.
struct FileHit {
  std::string file;  // as it was in the list
  int line = 0;      // from 1
  // The first match in the line, as bytes of the file's text in the form the editor
  // holds it (UTF-8, a CP1252 file converted).
  size_t start = 0;
  size_t end = 0;
  // The line without its line end, control characters as blanks, cut to
  // FindInFiles::kMaxLineText bytes at a character border, with "…" where it was cut.
  std::string text;

  // "file:line: text", which the tool-message recogniser takes as a place.
  std::string Message() const;
};

// A file of the list that was not searched, and why (as ReadTextFile says).
struct FileSkipped {
  std::string file;
  ReadResult why = READ_OK;
};

// The search through the files, one slice per Step(). Files are read as "Oeffnen"
// reads them (regular files only, never waiting on a FIFO or device, a size limit,
// CP1252 converted); each is read whole within one step, so a step takes at least as
// long as reading the largest file. Not for use from several threads.
class FindInFiles {
 public:
  static constexpr size_t kMaxLineText = 200;

  // `max_hits` lines are kept; further ones are only counted.
  FindInFiles(std::vector<std::string> files, const std::string& needle, size_t limit = kMaxTextLength,
              size_t max_hits = 10000);
  // Searches `text` (UTF-8) for the file `file` of the list instead of what is on disk:
  // the editor's text of a document with unsaved changes. Before the first Step.
  void GiveText(const std::string& file, std::string text);

  // Does about `budget` bytes of work (a file read counts its size, a search the bytes
  // it scans) and returns; true while there is work left.
  bool Step(size_t budget);
  // Stops the search; what was found so far stays.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  bool Done() const { return cancelled_ || next_ >= files_.size(); }

  // Progress: bytes of the files worked through, of all of them (from the sizes on
  // disk; the total grows while the first steps look at the files).
  uint64_t BytesDone() const { return done_; }
  uint64_t BytesTotal() const { return total_; }
  size_t FilesDone() const { return next_; }
  size_t Files() const { return files_.size(); }

  const std::vector<FileHit>& Hits() const { return hits_; }
  size_t HitCount() const { return hit_count_; }  // kept or not
  const std::vector<FileSkipped>& Skipped() const { return skipped_; }

 private:
  void SizeFiles(size_t& budget);
  void Open();
  void Hit(size_t start, size_t end, size_t* next_line);

  std::vector<std::string> files_;
  NoCaseSearch search_;
  size_t limit_;
  size_t max_hits_;
  bool cancelled_ = false;

  std::vector<uint64_t> sizes_;  // on disk, as far as known
  uint64_t done_ = 0;
  uint64_t total_ = 0;
  uint64_t finished_ = 0;  // sizes of the files behind us

  // The file being searched: files_[next_], its text, how far it is searched and
  // how far its lines are counted.
  size_t next_ = 0;
  TextFile text_;
  bool open_ = false;
  size_t pos_ = 0;
  size_t counted_to_ = 0;
  int line_ = 1;

  std::vector<std::pair<std::string, std::string>> given_;  // file, text

  std::vector<FileHit> hits_;
  size_t hit_count_ = 0;
  std::vector<FileSkipped> skipped_;
};
