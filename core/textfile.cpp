#include "core/textfile.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/utf8.h"

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F. The five bytes that the code page
// leaves undefined map to the C1 control of the same value, so every byte round-trips.
const unsigned short kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid.
size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, unsigned& cp) {
  return DecodeUtf8At([s](size_t k) { return s[k]; }, n, i, &cp);
}

}  // namespace

bool IsValidUtf8(const char* s, size_t n) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
  for (size_t i = 0; i < n;) {
    // Runs of ASCII are the common case: eight bytes at a time.
    if (i + 8 <= n) {
      uint64_t w;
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

size_t Cp1252Utf8Length(const char* s, size_t n) {
  size_t len = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) len += 1;
    else if (c < 0xA0) len += kCp1252High[c - 0x80] < 0x800 ? 2 : 3;
    else len += 2;
  }
  return len;
}

void Cp1252ToUtf8(const char* s, size_t n, char* out) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) *out++ = static_cast<char>(c);
    else if (c < 0xA0) out += EncodeUtf8(kCp1252High[c - 0x80], out);
    else out += EncodeUtf8(c, out);
  }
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
  length = capacity = 0;
  return d;
}

namespace {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

// Reads `n` bytes from `fd` at `offset`; false on an error or an early end of file.
bool ReadAllAt(int fd, char* buf, size_t n, off_t offset) {
  while (n > 0) {
    ssize_t got = pread(fd, buf, n, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buf += got;
    n -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

// With `progress`: in pieces, asking it after each whether to go on.
bool WriteAllAt(int fd, const char* buf, size_t n, off_t offset, IoProgress* progress = nullptr) {
  const size_t total = n;
  while (n > 0) {
    const size_t piece = progress && n > kIoPiece ? kIoPiece : n;
    ssize_t put = pwrite(fd, buf, piece, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    buf += put;
    n -= static_cast<size_t>(put);
    offset += put;
    if (progress && n > 0 && !progress->Step(total - n, total)) return false;
  }
  return true;
}

ReadResult OpenError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return READ_MISSING;
    case EACCES:
    case EPERM: return READ_UNREADABLE;
    default: return READ_FAILED;
  }
}

ReadResult KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return READ_DIRECTORY;
  if (!S_ISREG(st.st_mode)) return READ_NOT_REGULAR;
  return READ_OK;
}

}  // namespace

FileStamp StampOf(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return FileStamp();
  return StampFromStat(st);
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  if (!a.exists || !b.exists) return a.exists == b.exists;
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec &&
         a.ctime.tv_nsec == b.ctime.tv_nsec;
}

namespace {

// Reads the regular file `path` whole into a block from malloc with at least kTextGap
// bytes to spare, never blocking on it: anything else is refused before a byte is read.
ReadResult ReadRaw(const char* path, size_t limit, char** out, size_t* out_len, size_t* out_cap,
                   struct stat* out_st, IoProgress* progress = nullptr) {
  // Look before opening: opening a FIFO waits for a writer, a device may act on it.
  struct stat st;
  if (stat(path, &st) != 0) return OpenError(errno);
  if (KindOf(st) != READ_OK) return KindOf(st);
  // O_NONBLOCK: should the path have become a FIFO since, the open does not wait.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpenError(errno);
  ReadResult r = READ_OK;
  char* block = nullptr;
  size_t len = 0, cap = 0;
  if (fstat(fd, &st) != 0) r = READ_FAILED;
  else if (KindOf(st) != READ_OK) r = KindOf(st);
  else if (static_cast<uintmax_t>(st.st_size) > limit) r = READ_TOO_LARGE;
  if (r == READ_OK) {
    cap = static_cast<size_t>(st.st_size) + kTextGap;
    block = static_cast<char*>(malloc(cap));
    if (!block) r = READ_NO_MEMORY;
  }
  // Read to the end: the file may have grown since fstat.
  while (r == READ_OK) {
    if (cap - len < kTextGap) {
      if (len > limit) { r = READ_TOO_LARGE; break; }
      size_t bigger = std::min(cap * 2, limit + kTextGap + 1);
      char* p = static_cast<char*>(realloc(block, bigger));
      if (!p) { r = READ_NO_MEMORY; break; }
      block = p;
      cap = bigger;
    }
    size_t want = cap - len - 1;
    if (progress && want > kIoPiece) want = kIoPiece;
    ssize_t got = read(fd, block + len, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) r = READ_FAILED;
    if (got <= 0) break;
    len += static_cast<size_t>(got);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (progress && !progress->Step(len, size > len ? size : len)) r = READ_CANCELLED;
  }
  close(fd);
  if (r == READ_OK && len > limit) r = READ_TOO_LARGE;
  if (r != READ_OK) {
    free(block);
    return r;
  }
  *out = block;
  *out_len = len;
  *out_cap = cap;
  *out_st = st;
  return READ_OK;
}

}  // namespace

ReadResult ReadFileBytes(const char* path, std::string& out, size_t limit) {
  char* block = nullptr;
  size_t len = 0, cap = 0;
  struct stat st;
  ReadResult r = ReadRaw(path, limit, &block, &len, &cap, &st);
  if (r != READ_OK) return r;
  out.assign(block, len);
  free(block);
  return READ_OK;
}

std::string ReadRefusal(ReadResult r, const std::string& path, const char* verb) {
  const std::string v = std::string(" und wird nicht ") + verb + ".";
  switch (r) {
    case READ_OK: return std::string();
    case READ_MISSING: return "Datei --" + path + "-- gibt es nicht.";
    case READ_UNREADABLE: return "Datei --" + path + "-- ist nicht lesbar" + v;
    case READ_DIRECTORY: return "--" + path + "-- ist ein Ordner" + v;
    case READ_NOT_REGULAR: return "--" + path + "-- ist keine gewöhnliche Datei" + v;
    case READ_TOO_LARGE: return "Datei --" + path + "-- ist zu groß" + v;
    case READ_HAS_NUL: return "Datei --" + path + "-- enthält Nullbytes" + v;
    case READ_NO_MEMORY: return "Datei --" + path + "-- passt nicht in den Speicher" + v;
    case READ_FAILED: return "Datei --" + path + "-- konnte nicht gelesen werden.";
    case READ_CANCELLED: return "Lesen von --" + path + "-- abgebrochen.";
  }
  return std::string();
}

std::string SideFileProblem(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0) return std::string();  // a new one
  if (S_ISLNK(st.st_mode))
    return std::string("Datei --") + path + "-- ist ein symbolischer Verweis und wird nicht beschrieben.";
  if (!S_ISREG(st.st_mode))
    return std::string("--") + path + "-- ist keine gewöhnliche Datei und wird nicht beschrieben.";
  return std::string();
}

int OpenSideFile(const char* path, bool append, std::string* problem) {
  // A device is not even opened: opening may act on it.
  *problem = SideFileProblem(path);
  if (!problem->empty()) return -1;
  // O_NOFOLLOW: a link would carry the tool's output to wherever it points. O_NONBLOCK:
  // a FIFO without a reader is refused at once instead of waiting for one.
  int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    struct stat st;
    if (err == ELOOP || (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)))
      *problem = std::string("Datei --") + path + "-- ist ein symbolischer Verweis und wird nicht beschrieben.";
    else if (err == ENXIO || err == EISDIR)
      *problem = std::string("--") + path + "-- ist keine gewöhnliche Datei und wird nicht beschrieben.";
    else
      *problem = std::string("Datei --") + path + "-- kann nicht geschrieben werden: " + strerror(err) + ".";
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *problem = std::string("--") + path + "-- ist keine gewöhnliche Datei und wird nicht beschrieben.";
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (append) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
  } else if (ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    *problem = std::string("Datei --") + path + "-- kann nicht geleert werden: " + strerror(err) + ".";
    return -1;
  }
  return fd;
}

ReadResult ReadTextFile(const char* path, TextFile& out, size_t limit, IoProgress* progress) {
  char* block = nullptr;
  size_t len = 0, cap = 0;
  struct stat st;
  ReadResult r = ReadRaw(path, limit, &block, &len, &cap, &st, progress);
  if (r != READ_OK) return r;
  if (r == READ_OK && memchr(block, 0, len)) r = READ_HAS_NUL;
  if (r == READ_OK && !IsValidUtf8(block, len)) {
    size_t utf8_len = Cp1252Utf8Length(block, len);
    char* utf8 = nullptr;
    if (utf8_len > limit) r = READ_TOO_LARGE;
    else if (!(utf8 = static_cast<char*>(malloc(utf8_len + kTextGap)))) r = READ_NO_MEMORY;
    if (r == READ_OK) {
      Cp1252ToUtf8(block, len, utf8);
      free(block);
      block = utf8;
      len = utf8_len;
      cap = utf8_len + kTextGap;
      out.encoding = ENC_CP1252;
    }
  } else if (r == READ_OK) {
    out.encoding = ENC_UTF8;
  }
  if (r != READ_OK) {
    free(block);
    return r;
  }
  free(out.data);
  out.data = block;
  out.length = len;
  out.capacity = cap;
  out.stamp = StampFromStat(st);
  return READ_OK;
}

namespace {

// While a file is written, a write beyond the process's file-size limit fails with
// EFBIG instead of ending the program with SIGXFSZ (which would take every open
// document with it and could leave a file half-written).
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ign;
    memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGXFSZ, &ign, &old_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &old_, nullptr); }

 private:
  struct sigaction old_;
};

// Follows symbolic links at the end of `path` to the file that is really written.
bool ResolveLinks(const char* path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buf(PATH_MAX);
    ssize_t n = readlink(target.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return false;
    std::string link(buf.data(), static_cast<size_t>(n));
    if (link[0] != '/') {
      size_t slash = target.rfind('/');
      link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
    target = link;
  }
  return false;  // a loop of links
}

enum Outcome { SAVED, FAILED, USE_IN_PLACE };

int (*g_rename)(const char*, const char*) = rename;

// The folder part of `target` with its final '/', and the name after it.
void SplitPath(const std::string& target, std::string* dir, std::string* name) {
  size_t slash = target.rfind('/');
  *dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  *name = target.substr(slash == std::string::npos ? 0 : slash + 1);
}

// What every leftover of saving `target` starts with: ".<name>.qw<hash>-", the name cut
// to 64 bytes and the hash of the whole name, so that another file whose name begins the
// same way is not taken for this one.
std::string LeftoverPrefix(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  char hash[12];
  snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(h));
  return "." + name.substr(0, 64) + ".qw" + hash + "-";
}

// A name for the new file beside `target`, hidden, with this process's id, and unlikely
// to be taken.
std::string TempName(const std::string& target, unsigned attempt) {
  std::string dir, name;
  SplitPath(target, &dir, &name);
  static unsigned counter = 0;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long v = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                    (++counter * 2654435761u) ^ attempt;
  char suffix[8];
  const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 6; ++i, v /= 36) suffix[i] = digits[v % 36];
  suffix[6] = 0;
  return dir + LeftoverPrefix(name) + std::to_string(getpid()) + "-" + suffix;
}

}  // namespace

std::string LeftoverName(const char* target, long pid, const std::string& tag, bool copy) {
  std::string dir, name;
  SplitPath(target, &dir, &name);
  return dir + LeftoverPrefix(name) + std::to_string(pid) + "-" + tag + (copy ? ".alt" : "");
}

namespace {

// The process id in a leftover's name after its prefix ("<pid>-<6 letters>[.alt]"), 0
// when the rest is not of that form; `copy` tells a kept copy.
long LeftoverPid(const std::string& rest, bool* copy) {
  size_t i = 0;
  long pid = 0;
  while (i < rest.size() && i < 10 && rest[i] >= '0' && rest[i] <= '9') pid = pid * 10 + (rest[i++] - '0');
  if (i == 0 || i >= rest.size() || rest[i] != '-') return 0;
  std::string tail = rest.substr(i + 1);
  *copy = tail.size() == 10 && tail.compare(6, 4, ".alt") == 0;
  if (tail.size() != 6 && !*copy) return 0;
  for (size_t k = 0; k < 6; ++k)
    if (!((tail[k] >= 'a' && tail[k] <= 'z') || (tail[k] >= '0' && tail[k] <= '9'))) return 0;
  return pid;
}

// Carries the extended attributes of `from` (the access control list among them) over to
// `to`, and takes off those `to` has of its own (an ACL inherited from the folder would
// give others rights the old file did not). False when that cannot be done.
bool CopyAttributes(const char* from, int to) {
  std::vector<char> names(1024);
  ssize_t n;
  while ((n = llistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE) names.resize(names.size() * 4);
  if (n < 0) {
    if (errno != ENOTSUP) return false;
    n = 0;
  }
  std::vector<char> own(1024);
  ssize_t m;
  while ((m = flistxattr(to, own.data(), own.size())) < 0 && errno == ERANGE) own.resize(own.size() * 4);
  if (m < 0) m = 0;
  std::vector<std::string> old_names;
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(strlen(names.data() + i)) + 1) old_names.push_back(names.data() + i);
  for (ssize_t i = 0; i < m; i += static_cast<ssize_t>(strlen(own.data() + i)) + 1) {
    const std::string name = own.data() + i;
    if (std::find(old_names.begin(), old_names.end(), name) != old_names.end()) continue;
    // Only the access lists matter for rights; a security label the system set stays.
    if (fremovexattr(to, name.c_str()) != 0 && name.compare(0, 17, "system.posix_acl_") == 0) return false;
  }
  std::vector<char> value(256);
  for (const std::string& name : old_names) {
    ssize_t len;
    while ((len = lgetxattr(from, name.c_str(), value.data(), value.size())) < 0 && errno == ERANGE) {
      ssize_t need = lgetxattr(from, name.c_str(), nullptr, 0);
      if (need < 0) return false;
      value.resize(static_cast<size_t>(need) + 1);
    }
    if (len < 0) return false;
    // One the new file has already (a security label the system gave it) needs no
    // setting, which may be refused.
    std::vector<char> own_value(static_cast<size_t>(len) + 1);
    if (fgetxattr(to, name.c_str(), own_value.data(), own_value.size()) == len &&
        memcmp(own_value.data(), value.data(), static_cast<size_t>(len)) == 0)
      continue;
    if (fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(len), 0) != 0) return false;
  }
  return true;
}

// Writes a new file beside `target` and renames it over `target`. `old` is the stat of
// the file being replaced, or null when there is none.
Outcome WriteAndRename(const std::string& target, const struct stat* old, const char* bytes, size_t n,
                       FileStamp* after, IoProgress* progress) {
  std::string tmp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    tmp = TempName(target, attempt);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
    if (fd >= 0) break;
    if (errno == EEXIST && attempt < 100) continue;
    // A folder that may not be written while the file may: write the file in place.
    return old && (errno == EACCES || errno == EPERM) ? USE_IN_PLACE : FAILED;
  }
  Outcome outcome = SAVED;
  struct stat st;
  if (old) {
    // The new file must end up with the old one's owner, attributes and mode; where any
    // of them cannot be kept, the file is written in place instead. The mode comes last:
    // it also sets the access list's mask, which the old mode's group bits are.
    if (fstat(fd, &st) != 0) outcome = FAILED;
    else if ((st.st_uid != old->st_uid || st.st_gid != old->st_gid) && fchown(fd, old->st_uid, old->st_gid) != 0)
      outcome = USE_IN_PLACE;
    else if (!CopyAttributes(target.c_str(), fd)) outcome = USE_IN_PLACE;
    else if (fchmod(fd, old->st_mode & 07777) != 0) outcome = USE_IN_PLACE;
  }
  if (outcome == SAVED && !(WriteAllAt(fd, bytes, n, 0, progress) && fsync(fd) == 0 && fstat(fd, &st) == 0))
    outcome = FAILED;
  if (close(fd) != 0 && outcome == SAVED) outcome = FAILED;
  if (outcome == SAVED && g_rename(tmp.c_str(), target.c_str()) != 0) {
    // EBUSY: the file is a mount point (a bind-mounted file), which only an in-place
    // write reaches.
    outcome = old && (errno == EACCES || errno == EPERM || errno == EBUSY) ? USE_IN_PLACE : FAILED;
  }
  if (outcome != SAVED) {
    unlink(tmp.c_str());
    return outcome;
  }
  // The rename itself reaches the disk with the folder.
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  // The rename changed the file's change time: the stamp is taken after it.
  struct stat now;
  if (stat(target.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) st = now;
  *after = StampFromStat(st);
  return SAVED;
}

// Writes a copy of the old bytes to disk before an in-place write, so they exist on disk
// at every instant, also when the program dies in the middle of the write: beside the file
// where its folder may be written, else in the temporary folder. Returns the copy's path,
// empty when no copy could be made.
std::string KeepOldBytes(const std::string& target, const char* keep, size_t n) {
  std::string copy;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    copy = TempName(target, attempt) + ".alt";
    fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const char* tmpdir = getenv("TMPDIR");
    std::string base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    size_t slash = target.rfind('/');
    std::string pattern = base + "/" + target.substr(slash == std::string::npos ? 0 : slash + 1, 64) + ".qwXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    fd = mkstemp(buf.data());
    if (fd < 0) return std::string();
    copy = buf.data();
  }
  bool ok = WriteAllAt(fd, keep, n, 0) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(copy.c_str());
    return std::string();
  }
  return copy;
}

// Overwrites `target` in place; its old bytes are read first, kept in a copy on disk, and
// written back when the new ones cannot be written whole.
bool WriteInPlace(const std::string& target, const struct stat& old, const char* bytes, size_t n,
                  FileStamp* after, IoProgress* progress) {
  int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old.st_dev || st.st_ino != old.st_ino) {
    close(fd);
    return false;
  }
  const struct stat read_st = st;
  size_t old_n = static_cast<size_t>(st.st_size);
  char* keep = static_cast<char*>(malloc(old_n + 1));
  if (!keep || !ReadAllAt(fd, keep, old_n, 0)) {
    free(keep);
    close(fd);
    return false;
  }
  const std::string copy = KeepOldBytes(target, keep, old_n);
  if (copy.empty()) {
    free(keep);
    close(fd);
    return false;
  }
  bool ok = WriteAllAt(fd, bytes, n, 0, progress) && (n >= old_n || ftruncate(fd, static_cast<off_t>(n)) == 0) &&
            fsync(fd) == 0 && fstat(fd, &st) == 0;
  bool restored = ok;
  if (!ok) {
    // The old bytes fit where they were, so putting them back needs no new space. With
    // its old times too, the file looks unchanged to the editor and to make.
    restored = WriteAllAt(fd, keep, old_n, 0) && ftruncate(fd, static_cast<off_t>(old_n)) == 0;
    const timespec times[2] = {read_st.st_atim, read_st.st_mtim};
    futimens(fd, times);
    if (fsync(fd) != 0) restored = false;
    // The change time cannot be put back: the restored file's stamp is handed out, so
    // that the editor does not take its own repair for another program's change.
    if (restored && fstat(fd, &st) == 0) *after = StampFromStat(st);
  }
  // The copy goes once the file holds whole bytes again; otherwise it stays for the user.
  if (restored) unlink(copy.c_str());
  free(keep);
  close(fd);
  if (ok) *after = StampFromStat(st);
  return ok;
}

}  // namespace

bool SaveFileBytes(const char* path, const char* bytes, size_t n, FileStamp* after, IoProgress* progress) {
  FileSizeSignalIgnored guard;
  std::string target;
  if (!ResolveLinks(path, target)) return false;
  RemoveStaleTemps(target.c_str());
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists) {
    // Only regular files are replaced: never a folder, a device or a FIFO (whose
    // open would wait for a reader).
    if (!S_ISREG(st.st_mode)) return false;
    // A file the user may not write stays as it is, also when its folder allows a rename.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  }
  FileStamp stamp;
  // Another name of the same file would keep the old content after a rename.
  if (!exists || st.st_nlink <= 1) {
    Outcome o = WriteAndRename(target, exists ? &st : nullptr, bytes, n, &stamp, progress);
    if (o == FAILED) return false;
    if (o == SAVED) {
      if (after) *after = stamp;
      return true;
    }
  }
  const bool ok = WriteInPlace(target, st, bytes, n, &stamp, progress);
  if (after && stamp.exists) *after = stamp;
  return ok;
}

Leftovers FindLeftovers(const char* path) {
  Leftovers found;
  std::string target;
  if (!ResolveLinks(path, target)) return found;
  std::string dir, name;
  SplitPath(target, &dir, &name);
  const std::string prefix = LeftoverPrefix(name);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* ent = readdir(d)) {
    const std::string entry = ent->d_name;
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    bool copy = false;
    const long pid = LeftoverPid(entry.substr(prefix.size()), &copy);
    if (pid <= 0) continue;
    // Another process that is still running may be saving right now.
    if (pid != getpid() && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    struct stat st;
    const std::string full = dir + entry;
    if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    (copy ? found.copies : found.temps).push_back(full);
  }
  closedir(d);
  std::sort(found.temps.begin(), found.temps.end());
  std::sort(found.copies.begin(), found.copies.end());
  return found;
}

void RemoveStaleTemps(const char* path) {
  for (const std::string& t : FindLeftovers(path).temps) unlink(t.c_str());
}

void SetRenameForTesting(int (*fn)(const char*, const char*)) { g_rename = fn ? fn : rename; }
