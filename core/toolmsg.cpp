#include "core/toolmsg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool StartsWith(const std::string& s, size_t at, const char* prefix) {
  return s.compare(at, strlen(prefix), prefix) == 0;
}

// Case-insensitive prefix test for ASCII words.
bool StartsWithWord(const std::string& s, size_t at, const char* word) {
  size_t n = strlen(word);
  if (s.size() - at < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number of at most 9 digits at `at`; advances `at` past it.
bool Number(const std::string& s, size_t& at, int& value) {
  size_t start = at;
  long v = 0;
  while (at < s.size() && IsDigit(s[at]) && at - start < 9) v = v * 10 + (s[at++] - '0');
  if (at == start || (at < s.size() && IsDigit(s[at]))) return false;
  value = static_cast<int>(v);
  return true;
}

// Severity from the words that follow a place ("error 1:", "warning 158:", "Error:",
// "fatal error:", "note:", also German compilers).
MsgKind KindOfText(const std::string& s, size_t at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  if (StartsWithWord(s, at, "warning") || StartsWithWord(s, at, "warnung")) return MsgKind::Warning;
  if (StartsWithWord(s, at, "note") || StartsWithWord(s, at, "anmerkung")) return MsgKind::Note;
  return MsgKind::Error;
}

// A plausible file name in front of ":<line>:". Rules out clock times ("12:30:45"),
// words with a blank before them and texts like "tool: port /dev/x" (": " inside).
bool PlausibleFile(const std::string& f) {
  if (f.empty() || f.size() > 4096 || f[0] == ' ' || f[0] == '\t') return false;
  if (f.find(": ") != std::string::npos || f.find('\t') != std::string::npos) return false;
  for (char c : f)
    if (!IsDigit(c)) return true;
  return false;
}

// The form <file>:<line>: or <file>:<line>:<column>: at the start of `s`, followed by
// the end of the line or a blank. Fills the place and
// returns the position after its last ':'.
bool PlaceAtStart(const std::string& s, MsgLine& m, size_t& after) {
  size_t colon = 0;
  for (;;) {
    colon = s.find(':', colon);
    if (colon == std::string::npos) return false;
    if (colon + 1 < s.size() && IsDigit(s[colon + 1])) break;
    ++colon;
  }
  std::string file = s.substr(0, colon);
  if (!PlausibleFile(file)) return false;
  size_t at = colon + 1;
  int line = 0, column = 0;
  if (!Number(s, at, line) || at >= s.size() || s[at] != ':') return false;
  ++at;
  size_t col_at = at;
  if (Number(s, col_at, column) && col_at < s.size() && s[col_at] == ':')
    at = col_at + 1;
  else
    column = 0;
  if (at < s.size() && s[at] != ' ' && s[at] != '\t') return false;
  if (line <= 0) return false;
  m.has_place = true;
  m.file = file;
  m.line = line;
  m.column = column;
  after = at;
  return true;
}

// sdcc names the column of a syntax error at the end: "...: token -> ';' ; column 11".
int TrailingColumn(const std::string& s, size_t from) {
  size_t at = s.rfind("column ");
  if (at == std::string::npos || at < from) return 0;
  at += 7;
  int col = 0;
  if (!Number(s, at, col) || at != s.size()) return 0;
  return col;
}

// The assembler and linker of the tool chain: "?ASxxxx-Error-<a> in line 4 of x.asm",
// "?ASxxxx-Warning in line 4 of x.asm", "?ASlink-Warning-Undefined Global ...".
bool AsxxxxLine(const std::string& s, MsgLine& m) {
  if (!StartsWith(s, 0, "?AS")) return false;
  size_t dash = s.find('-');
  m.kind = (dash != std::string::npos && StartsWith(s, dash + 1, "Warning")) ? MsgKind::Warning
                                                                            : MsgKind::Error;
  size_t in = s.find(" in line ");
  if (in == std::string::npos) return true;
  size_t at = in + 9;
  int line = 0;
  if (!Number(s, at, line) || !StartsWith(s, at, " of ") || line <= 0) return true;
  std::string file = s.substr(at + 4);
  if (file.empty()) return true;
  m.has_place = true;
  m.file = file;
  m.line = line;
  return true;
}

// The text between the first opening and the last closing quote of make's messages:
// '...' in English, „...“ in German.
std::string QuotedPath(const std::string& s, size_t from) {
  static const char* const kOpen[] = {"'", "\xE2\x80\x9E", "`", "\xE2\x80\x98"};  // ' „ ` ‘
  static const char* const kClose[] = {"'", "\xE2\x80\x9C", "\xE2\x80\x99"};       // ' “ ’
  size_t open = std::string::npos, open_len = 0;
  for (const char* q : kOpen) {
    size_t p = s.find(q, from);
    if (p != std::string::npos && p < open) {
      open = p;
      open_len = strlen(q);
    }
  }
  if (open == std::string::npos) return "";
  size_t start = open + open_len;
  size_t close = std::string::npos;
  for (const char* q : kClose) {
    size_t p = s.rfind(q);
    if (p != std::string::npos && p >= start && (close == std::string::npos || p > close))
      close = p;
  }
  if (close == std::string::npos) return "";
  return s.substr(start, close - start);
}

// Lines make prints itself: "make: *** [Makefile:5: x.ihx] Error 1", "make[1]: ***
// No rule ...", "make: Entering directory '/p'", "make: Verzeichnis „/p“ wird betreten".
bool MakeLine(const std::string& s, MsgLine& m) {
  size_t sep = s.find(": ");
  if (sep == std::string::npos) return false;
  std::string prog = s.substr(0, sep);
  if (!prog.empty() && prog.back() == ']') {
    size_t open = prog.rfind('[');
    if (open == std::string::npos) return false;
    for (size_t i = open + 1; i + 1 < prog.size(); ++i)
      if (!IsDigit(prog[i])) return false;
    prog.erase(open);
  }
  size_t slash = prog.rfind('/');
  std::string name = slash == std::string::npos ? prog : prog.substr(slash + 1);
  if (name != "make" && name != "gmake") return false;

  size_t at = sep + 2;
  if (StartsWith(s, at, "***")) {
    m.kind = MsgKind::Error;
    // A failed recipe names the makefile line it comes from.
    if (StartsWith(s, at, "*** [")) {
      size_t close = s.find(']', at);
      if (close != std::string::npos) {
        MsgLine inner;
        size_t after = 0;
        if (PlaceAtStart(s.substr(at + 5, close - at - 5), inner, after)) {
          m.has_place = true;
          m.file = inner.file;
          m.line = inner.line;
          m.column = inner.column;
        }
      }
    }
    return true;
  }
  const bool enter = s.find("Entering ", at) != std::string::npos ||
                     s.find(" betreten", at) != std::string::npos;
  const bool leave = s.find("Leaving ", at) != std::string::npos ||
                     s.find(" verlassen", at) != std::string::npos;
  if (enter != leave) {
    m.dir = enter ? MsgLine::Dir::Enter : MsgLine::Dir::Leave;
    m.dir_path = QuotedPath(s, at);
    return true;
  }
  if (StartsWithWord(s, at, "warning") || StartsWithWord(s, at, "warnung"))
    m.kind = MsgKind::Warning;
  return true;
}

}  // namespace

MsgLine ClassifyLine(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s.back() == '\r') s.pop_back();
  MsgLine m;
  if (AsxxxxLine(s, m) || MakeLine(s, m)) return m;

  // gcc's include chain: "In file included from x.c:1:", "                 from y.h:2,".
  size_t skip = 0;
  bool chain = false;
  if (StartsWith(s, 0, "In file included from ")) {
    skip = 22;
    chain = true;
  } else {
    while (skip < s.size() && s[skip] == ' ') ++skip;
    if (skip > 0 && StartsWith(s, skip, "from ")) {
      skip += 5;
      chain = true;
    } else {
      skip = 0;
    }
  }
  std::string rest = s.substr(skip);
  // Every link of the chain but the last ends in ',' instead of ':'.
  if (chain && !rest.empty() && rest.back() == ',') rest.back() = ':';
  size_t after = 0;
  if (!PlaceAtStart(rest, m, after)) return m;
  m.kind = chain ? MsgKind::Note : KindOfText(rest, after);
  if (m.column == 0) m.column = TrailingColumn(rest, after);
  return m;
}

namespace {

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// `word` (ASCII, lower case) in `s` in any case, not inside a longer word.
bool WordAt(const std::string& s, size_t at, const char* word) {
  const size_t n = strlen(word);
  return StartsWithWord(s, at, word) && (at == 0 || !IsAlnum(s[at - 1])) &&
         (at + n >= s.size() || !IsAlnum(s[at + n]) || !IsAlnum(word[n - 1]));
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// What MeaningOf looks for anywhere in a line, each as a whole word in any case.
enum : unsigned {
  kErrorColon = 1,    // "error:", "fehler:"
  kWarningColon = 2,  // "warning:", "warnung:"
  kCannotOpen = 4,    // "cannot open", "can't open", "could not open"
  kCannotOther = 8,   // "not found", "no such file or directory", "permission denied", ...
};

struct LineWord {
  const char* word;
  unsigned bit;
};
const LineWord kLineWords[] = {
    {"error:", kErrorColon},           {"fehler:", kErrorColon},
    {"warning:", kWarningColon},       {"warnung:", kWarningColon},
    {"cannot open", kCannotOpen},      {"can't open", kCannotOpen},
    {"could not open", kCannotOpen},   {"not found", kCannotOther},
    {"no such file or directory", kCannotOther}, {"permission denied", kCannotOther},
    {"nicht gefunden", kCannotOther},  {"keine berechtigung", kCannotOther},
};
constexpr size_t kLineWordCount = sizeof kLineWords / sizeof kLineWords[0];

// For each byte, the words of kLineWords that start with it in either case (a bit each).
struct FirstLetters {
  unsigned words[256] = {};
  FirstLetters() {
    for (size_t i = 0; i < kLineWordCount; ++i) {
      const unsigned char c = static_cast<unsigned char>(kLineWords[i].word[0]);
      words[c] |= 1u << i;
      words[c - 'a' + 'A'] |= 1u << i;
    }
  }
};

// Which of those words the line holds. One pass that tries only the words whose first
// letter starts a word of the line, so that every line of a chatty tool costs little.
unsigned WordsInLine(const std::string& s) {
  static const FirstLetters first;
  unsigned found = 0;
  const size_t n = s.size();
  for (size_t at = 0; at < n; ++at) {
    unsigned candidates = first.words[static_cast<unsigned char>(s[at])];
    if (!candidates || (at > 0 && IsAsciiAlnum(s[at - 1]))) continue;
    for (size_t k = 0; candidates; ++k, candidates >>= 1) {
      if (!(candidates & 1) || (found & kLineWords[k].bit)) continue;
      const char* w = kLineWords[k].word;
      size_t i = 1;
      while (w[i] && at + i < n && AsciiLower(s[at + i]) == w[i]) ++i;
      if (w[i]) continue;
      // A word that ends in a letter or digit must not go on in the line.
      if (at + i < n && IsAsciiAlnum(s[at + i]) && IsAsciiAlnum(w[i - 1])) continue;
      found |= kLineWords[k].bit;
    }
  }
  return found;
}

// The severity a message names with its first word, "error" or "warning", in English or
// German; Plain when it names none.
MsgKind LeadingSeverity(const std::string& s, size_t at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  for (const char* w : {"error", "fatal", "fehler"})
    if (WordAt(s, at, w)) return MsgKind::Error;
  for (const char* w : {"warning", "warnung"})
    if (WordAt(s, at, w)) return MsgKind::Warning;
  return MsgKind::Plain;
}

// "... OK", "... OK." or "... OK!" at the end of the line.
bool EndsWithOk(const std::string& s) {
  size_t end = s.find_last_not_of(" \t");
  if (end == std::string::npos) return false;
  if (s[end] == '.' || s[end] == '!') --end;
  return end >= 1 && s.compare(end - 1, 2, "OK") == 0 &&
         (end < 2 || !IsAlnum(s[end - 2]));
}

}  // namespace

MsgKind MeaningOf(const std::string& text) { return MeaningOf(text, ClassifyLine(text)); }

MsgKind MeaningOf(const std::string& text, const MsgLine& m) {
  // Without a trailing '\r' (most lines) the text is read where it is.
  const bool cr = !text.empty() && text.back() == '\r';
  const std::string copy = cr ? text.substr(0, text.size() - 1) : std::string();
  const std::string& s = cr ? copy : text;
  if (m.kind != MsgKind::Plain)
    return StartsWith(s, 0, "?ASlink-Warning-Undefined Global") ? MsgKind::Error : m.kind;
  // sdcc without a place: "at 1: error 258: ...", "at 1: warning 117: ...".
  if (StartsWith(s, 0, "at ")) {
    size_t at = 3;
    int n = 0;
    if (Number(s, at, n) && StartsWith(s, at, ": ")) {
      const MsgKind k = LeadingSeverity(s, at + 2);
      if (k != MsgKind::Plain) return k;
    }
  }
  // A severity at the start, or after a program's name or a heading: "error: ...",
  // "sdcpp: fatal error: ...", "Serial port error: ...", the linker's "*** ERROR: ...".
  const MsgKind lead = LeadingSeverity(s, 0);
  if (lead != MsgKind::Plain) return lead;
  const unsigned words = WordsInLine(s);
  if (words & kErrorColon) return MsgKind::Error;
  if (words & kWarningColon) return MsgKind::Warning;
  // A program's own line ("packihx: cannot open x.ihx", "sh: 1: stcgal: not found").
  const size_t colon = s.find(": ");
  if (colon != std::string::npos && colon > 0 && s.find(' ') > colon &&
      (words & (kCannotOpen | kCannotOther)))
    return MsgKind::Error;
  if (EndsWithOk(s)) return MsgKind::Ok;
  return MsgKind::Plain;
}

bool IsFollowUpError(const std::string& text) {
  if (MeaningOf(text) != MsgKind::Error) return false;
  if (!(WordsInLine(text) & kCannotOpen))
    return false;
  std::string s = text;
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '"' ||
                        s.back() == '\'' || s.back() == '.'))
    s.pop_back();
  auto ends = [&](const char* suffix) {
    const size_t n = strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
  };
  return ends(".rel") || ends(".ihx");
}

int FirstRealError(const std::vector<std::string>& lines) {
  int follow_up = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (MeaningOf(lines[i]) != MsgKind::Error) continue;
    if (!IsFollowUpError(lines[i])) return static_cast<int>(i);
    if (follow_up < 0) follow_up = static_cast<int>(i);
  }
  return follow_up;
}

std::string ResolvePath(const std::string& folder, const std::string& file) {
  if (file.empty()) return file;
  const std::string joined = (file[0] == '/' || folder.empty()) ? file : folder + "/" + file;
  const bool absolute = joined[0] == '/';
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= joined.size()) {
    size_t slash = joined.find('/', at);
    if (slash == std::string::npos) slash = joined.size();
    std::string part = joined.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  if (out.empty()) out = ".";
  return out;
}

MsgScanner::MsgScanner(std::string folder) : base_(std::move(folder)) {}

const std::string& MsgScanner::Folder() const { return dirs_.empty() ? base_ : dirs_.back(); }

MsgLine MsgScanner::Scan(const std::string& text) {
  MsgLine m = ClassifyLine(text);
  if (m.dir == MsgLine::Dir::Enter) {
    // An unknown directory keeps the current one, so that its "Leaving" pairs up.
    dirs_.push_back(m.dir_path.empty() ? Folder() : ResolvePath(Folder(), m.dir_path));
    auto it = std::find(seen_.begin(), seen_.end(), dirs_.back());
    if (it != seen_.end()) seen_.erase(it);
    seen_.insert(seen_.begin(), dirs_.back());
    if (seen_.size() > 4 * kMaxAlso) seen_.pop_back();
  } else if (m.dir == MsgLine::Dir::Leave) {
    if (!dirs_.empty()) dirs_.pop_back();
  }
  if (m.has_place) {
    const std::string printed = m.file;
    m.file = ResolvePath(Folder(), printed);
    if (printed[0] != '/') {
      for (const std::string& dir : seen_) {
        if (m.also.size() >= kMaxAlso) break;
        std::string other = ResolvePath(dir, printed);
        if (other != m.file && std::find(m.also.begin(), m.also.end(), other) == m.also.end())
          m.also.push_back(other);
      }
      std::string other = ResolvePath(base_, printed);
      if (m.also.size() < kMaxAlso && other != m.file &&
          std::find(m.also.begin(), m.also.end(), other) == m.also.end())
        m.also.push_back(other);
    }
  }
  return m;
}
