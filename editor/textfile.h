// Reading and writing source files whole, keeping the bytes the user had: a file that
// is not valid UTF-8 is taken as Windows-1252 (which covers Latin-1) and written back
// in that encoding.
#pragma once
#include <string>

enum { ENC_UTF8 = 0, ENC_CP1252 = 1 };

// A file's text as the editor holds it (UTF-8), in a block from malloc with room for
// at least one byte more than the text, so a text buffer can take it over whole.
struct TextFile {
  char* data = nullptr;
  int length = 0;
  int capacity = 0;
  int encoding = ENC_UTF8;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
  std::string str() const { return data ? std::string(data, static_cast<size_t>(length)) : std::string(); }
  // Hands the block over to the caller.
  char* Release();
};

enum ReadResult { READ_OK, READ_FAILED, READ_HAS_NUL };

// Reads `path` whole. READ_FAILED: missing, unreadable or not a regular file.
ReadResult ReadTextFile(const char* path, TextFile& out);

bool IsValidUtf8(const char* s, size_t n);
std::string Cp1252ToUtf8(const char* s, size_t n);
// Converts the editor's UTF-8 text into the file's encoding. Returns false when a
// character cannot be written in that encoding.
bool EncodeText(const char* utf8, size_t n, int encoding, std::string& out);

// Writes `bytes` to `path`, replacing its content. Returns false when anything fails.
bool WriteFileBytes(const char* path, const std::string& bytes);
