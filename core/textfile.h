// Reading and writing source files whole, keeping the bytes the user had: a file that
// is not valid UTF-8 is taken as Windows-1252 (which covers Latin-1) and written back
// in that encoding.
#pragma once
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

enum { ENC_UTF8 = 0, ENC_CP1252 = 1 };

// What a file on disk looked like when it was read or written, to notice when another
// program changes, replaces or deletes it.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime = {0, 0};
  // Any change of content or metadata sets it, and no program can set it back: it tells
  // a change that kept size and mtime (touch -r, cp -p, coarse timestamps).
  timespec ctime = {0, 0};
};

// The stamp of the file at `path` now (following symbolic links); `exists` is false
// when there is none.
FileStamp StampOf(const char* path);
bool SameStamp(const FileStamp& a, const FileStamp& b);

// Room kept behind the text for the buffer's gap.
const size_t kTextGap = 1024;
// The text buffer addresses its bytes with int positions, gap included: no text may be
// longer than this.
const size_t kMaxTextLength = static_cast<size_t>(INT_MAX) - 2 * kTextGap;

// A file's text as the editor holds it (UTF-8), in a block from malloc with room for
// at least one byte more than the text, so a text buffer can take it over whole.
struct TextFile {
  char* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  int encoding = ENC_UTF8;
  FileStamp stamp;  // the file as it was read

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
  std::string str() const { return data ? std::string(data, length) : std::string(); }
  // Hands the block over to the caller.
  char* Release();
};

// How far a long read or write got, and whether to go on: Step is called after each
// piece of kIoPiece bytes. Returning false stops the read (READ_CANCELLED) or the write,
// which then leaves the old file as it was.
struct IoProgress {
  virtual ~IoProgress() = default;
  virtual bool Step(uint64_t done, uint64_t total) = 0;
};
const size_t kIoPiece = 8u << 20;

enum ReadResult {
  READ_OK,
  READ_MISSING,       // no such file
  READ_UNREADABLE,    // no permission to read it
  READ_DIRECTORY,
  READ_NOT_REGULAR,   // a device, FIFO or socket
  READ_TOO_LARGE,     // its text would be longer than `limit`
  READ_HAS_NUL,
  READ_NO_MEMORY,
  READ_FAILED,        // a read error
  READ_CANCELLED,     // stopped through its IoProgress
};

// Reads the regular file `path` whole, without ever blocking on it: anything else is
// refused before a byte is read. `limit` is the longest text accepted, measured after
// the conversion to UTF-8.
ReadResult ReadTextFile(const char* path, TextFile& out, size_t limit = kMaxTextLength,
                        IoProgress* progress = nullptr);

// Files the program reads or writes beside a document (a build's .log and .err, the
// debugger's .ihx, .rst, .lst and .cdb) pass the same checks as Open.
// The largest such file read whole.
const size_t kMaxSideFile = 64u << 20;
// Reads the regular file `path` whole as bytes, as ReadTextFile looks at it (never
// waiting on a FIFO or device), without converting anything.
ReadResult ReadFileBytes(const char* path, std::string& out, size_t limit = kMaxSideFile);
// Why a file is not read, in the program's words: "Datei --path-- gibt es nicht." and
// so on, ending with "wird nicht <verb>" where the sentence needs it.
std::string ReadRefusal(ReadResult r, const std::string& path, const char* verb);
// Opens `path` for writing a tool's output into: a regular file or a new one, never
// through a symbolic link, never waiting on a FIFO; emptied unless `append`. Returns the
// descriptor (close-on-exec, blocking writes) or -1 with the reason in `problem`.
int OpenSideFile(const char* path, bool append, std::string* problem);
// Whether `path` could be opened so (nothing is created or emptied); the reason when not.
std::string SideFileProblem(const char* path);

bool IsValidUtf8(const char* s, size_t n);
// Length of the UTF-8 form of Windows-1252 bytes, and the conversion into `out`, which
// must have room for that many bytes.
size_t Cp1252Utf8Length(const char* s, size_t n);
void Cp1252ToUtf8(const char* s, size_t n, char* out);
// Converts the editor's UTF-8 text into the file's encoding. Returns false when a
// character cannot be written in that encoding.
bool EncodeText(const char* utf8, size_t n, int encoding, std::string& out);

// Replaces the content of the file at `path` with `n` bytes without ever leaving less
// than the old content on disk: the bytes go into a new file in the same folder, which
// is flushed to disk and renamed over the old one, keeping its mode and owner. A
// symbolic link stays and its target is written. A file with several hard links, or
// one whose folder may not be written or whose owner cannot be kept, is overwritten in
// place; its old bytes are kept in memory first and written back if anything fails.
// Returns false when the new content is not on disk; `after` is then untouched, or
// receives the stamp of the old file put back in place by a failed in-place write.
// Otherwise it receives the stamp of the written file.
//
// The new file takes the old one's extended attributes and access control list (which
// the system keeps as an extended attribute) and none that it would inherit from its
// folder; where that cannot be done, or where the rename is refused (a file mounted
// over, EBUSY), the file is written in place as well.
// With `progress`, the new bytes are written in pieces after each of which it is asked
// whether to go on; a stop counts as a failure. Putting old bytes back never stops.
bool SaveFileBytes(const char* path, const char* bytes, size_t n, FileStamp* after,
                   IoProgress* progress = nullptr);

// Saving leaves nothing behind but after a crash: its temporary files are named
// ".<name>.qw<hash of the name>-<pid>-<random>" beside the file, the kept copy of an
// in-place write the same with ".alt". Those of a process that is no longer running
// (or of this one, which is not saving while asked) are stale.
struct Leftovers {
  std::vector<std::string> temps;   // stale temporary files
  std::vector<std::string> copies;  // stale kept copies of the old bytes
};
Leftovers FindLeftovers(const char* path);
// The name the save of `target` by process `pid` gives its temporary file, or its kept
// copy (`copy`); `tag` is the six random letters or digits.
std::string LeftoverName(const char* target, long pid, const std::string& tag, bool copy);
// Removes the stale temporary files beside `path` (never the kept copies). Saving does
// this before it writes.
void RemoveStaleTemps(const char* path);

// Test seam: the rename that puts a saved file in place (null: the system's).
void SetRenameForTesting(int (*fn)(const char* from, const char* to));
