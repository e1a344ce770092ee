// Reading and writing source files whole, keeping the bytes the user had: a file that
// is not valid UTF-8 is taken as Windows-1252 (which covers Latin-1) and written back
// in that encoding.
#pragma once
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <ctime>
#include <string>

enum { ENC_UTF8 = 0, ENC_CP1252 = 1 };

// What a file on disk looked like when it was read or written, to notice when another
// program changes, replaces or deletes it.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime = {0, 0};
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
};

// Reads the regular file `path` whole, without ever blocking on it: anything else is
// refused before a byte is read. `limit` is the longest text accepted, measured after
// the conversion to UTF-8.
ReadResult ReadTextFile(const char* path, TextFile& out, size_t limit = kMaxTextLength);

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
// Returns false when the new content is not on disk; `after` is then untouched,
// otherwise it receives the stamp of the written file.
bool SaveFileBytes(const char* path, const char* bytes, size_t n, FileStamp* after);
