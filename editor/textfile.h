// Reading and writing source files whole, keeping the bytes the user had: a file that
// is not valid UTF-8 is taken as Windows-1252 (which covers Latin-1) and written back
// in that encoding.
#pragma once
#include <string>

enum { ENC_UTF8 = 0, ENC_CP1252 = 1 };

struct TextFile {
  std::string text;  // UTF-8, as the editor holds it
  int encoding = ENC_UTF8;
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
