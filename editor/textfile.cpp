/*
 * Reads a whole file into one malloc block as UTF-8 and turns text back into a file's bytes.
 * ReadTextFile loads the raw bytes, refuses NULs, and then keeps the block if it is valid UTF-8 or
 * else converts it from Windows-1252, noting the encoding in the TextFile. EncodeText uses the
 * same table in reverse, and WriteFileBytes puts a byte string on disk. Checking and encoding
 * share one strict decoder.
 */
#include "editor/textfile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F. The five bytes that the code page
// leaves undefined map to the C1 control of the same value, so every byte round-trips.
const unsigned short kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough: the largest code point passed in is 0x2122, from the table.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid.
size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, unsigned& cp) {
  unsigned char c = s[i];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  unsigned min;
  // The lead byte sets the length, the first bits and the smallest code point allowed. C3 A4 gives
  // (3 << 6) | 0x24 = 0xE4; C0 80 gives 0, below 0x80, and is refused as overlong.
  if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool IsValidUtf8(const char* s, size_t n) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
  for (size_t i = 0; i < n;) {
    // Runs of ASCII are the common case: eight bytes at a time.
    if (i + 8 <= n) {
      uint64_t w;
      // memcpy reads the word at any alignment, and the mask tests the top bit of all eight bytes,
      // so byte order does not matter.
      memcpy(&w, u + i, 8);
      if (!(w & 0x8080808080808080ull)) {
        i += 8;
        continue;
      }
    }
    if (u[i] < 0x80) {
      ++i;
      continue;
    }
    unsigned cp;
    size_t len = DecodeUtf8(u, n, i, cp);
    if (!len) return false;
    i += len;
  }
  return true;
}

std::string Cp1252ToUtf8(const char* s, size_t n) {
  std::string out;
  out.reserve(n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0xA0) AppendUtf8(out, kCp1252High[c - 0x80]);
    else AppendUtf8(out, c);
  }
  return out;
}

bool EncodeText(const char* utf8, size_t n, int encoding, std::string& out) {
  if (encoding != ENC_CP1252) {
    out.assign(utf8, n);
    return true;
  }
  out.clear();
  out.reserve(n);
  const unsigned char* u = reinterpret_cast<const unsigned char*>(utf8);
  for (size_t i = 0; i < n;) {
    unsigned cp;
    size_t len = DecodeUtf8(u, n, i, cp);
    if (!len) return false;
    i += len;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // The euro sign 0x20AC is entry 0 and becomes 0x80. A character without a byte makes the whole
    // call fail, with `out` only partly filled.
    int byte = -1;
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) byte = 0x80 + k;
    if (byte < 0) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

TextFile::~TextFile() { free(data); }

char* TextFile::Release() {
  char* d = data;
  data = nullptr;
  // Length and capacity are cleared too, so callers must read them before the call; the block is
  // then theirs.
  length = capacity = 0;
  return d;
}

// Room left behind the text for the buffer's gap.
static const size_t kGap = 1024;

ReadResult ReadTextFile(const char* path, TextFile& out) {
  FILE* f = fopen(path, "rb");
  if (!f) return READ_FAILED;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(INT_MAX - 2 * kGap)) {
    fclose(f);
    return READ_FAILED;
  }
  size_t cap = static_cast<size_t>(st.st_size) + kGap;
  char* block = static_cast<char*>(malloc(cap));
  size_t len = 0;
  bool failed = !block;
  // Read to the end: the file may have grown since fstat.
  while (!failed) {
    // Keeps at least kGap bytes free when the loop ends. A 5000-byte file gets 6024; one byte more
    // leaves 1023 free, so the block doubles to 12048.
    if (cap - len < kGap) {
      if (cap > INT_MAX / 2) { failed = true; break; }
      char* bigger = static_cast<char*>(realloc(block, cap * 2));
      if (!bigger) { failed = true; break; }
      block = bigger;
      cap *= 2;
    }
    size_t got = fread(block + len, 1, cap - len - 1, f);
    len += got;
    if (got == 0) {
      failed = ferror(f) != 0;
      break;
    }
  }
  fclose(f);
  if (failed) {
    free(block);
    return READ_FAILED;
  }
  if (memchr(block, 0, len)) {
    free(block);
    return READ_HAS_NUL;
  }
  // Freed only now, so that every return above leaves `out` as it was.
  free(out.data);
  // UTF-8 is tested first because the Windows-1252 conversion accepts any bytes and could not tell
  // the two apart.
  if (IsValidUtf8(block, len)) {
    out.data = block;
    out.length = static_cast<int>(len);
    out.capacity = static_cast<int>(cap);
    out.encoding = ENC_UTF8;
  } else {
    std::string utf8 = Cp1252ToUtf8(block, len);
    free(block);
    out.capacity = static_cast<int>(utf8.size() + kGap);
    out.data = static_cast<char*>(malloc(static_cast<size_t>(out.capacity)));
    memcpy(out.data, utf8.data(), utf8.size());
    out.length = static_cast<int>(utf8.size());
    out.encoding = ENC_CP1252;
  }
  return READ_OK;
}

bool WriteFileBytes(const char* path, const std::string& bytes) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the file only here. `ok` stands last so that fclose runs even
  // after an error.
  ok = (fflush(f) == 0) && ok;
  ok = (fclose(f) == 0) && ok;
  return ok;
}
