/*
 * Keeps settings in memory as groups of key and value pairs and converts them from and to the
 * toolkit's text format. Values stay in their escaped form inside the groups: Parse stores them as
 * read, Set encodes, and Get decodes on the way out. Format decodes and encodes again, so that
 * escapes come out uniform. Lookups go through Find, which returns a pointer into groups_ that
 * holds only until a group is added or removed.
 */
#include "core/prefsfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The escapes the toolkit writes: '\' doubled, \n, \r, other control bytes as \ooo.
std::string Encode(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 32 || c == 0x7f) {
      // Three octal digits are written even for small values, so a digit following in the text is
      // not taken for part of the escape: byte 27 followed by "5" becomes "\0335".
      out += '\\';
      out += static_cast<char>('0' + ((c >> 6) & 3));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      // Bytes from 0x80 up pass unchanged, which leaves UTF-8 text readable in the file.
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c >= '0' && c <= '3' && i + 2 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' &&
             s[i + 2] >= '0' && s[i + 2] <= '7') {
      // The first digit is at most 3, so the value stays within a byte: \177 gives 64 + 56 + 7 =
      // 127.
      out += static_cast<char>(((c - '0') << 6) | ((s[i + 1] - '0') << 3) | (s[i + 2] - '0'));
      i += 2;
    } else {
      // Any other escaped character stands for itself; this is also how a doubled backslash
      // becomes a single one.
      out += c;
    }
  }
  return out;
}

}  // namespace

void PrefsFile::Parse(const std::string& text) {
  groups_.clear();
  // Both pointers reach into vectors that may move when they grow, so they are set anew after each
  // push_back that could leave them dangling.
  Group* group = nullptr;
  std::string* last = nullptr;  // the value a "+" line continues
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The name runs from behind '[' to before ']', or to the line's end without one: in "[./a]"
      // the ']' is at 4, giving the 3 characters "./a".
      std::string name = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      if (name == ".") name.clear();
      else if (name.compare(0, 2, "./") == 0) name.erase(0, 2);
      // A header seen before reopens its group, so a name does not get two entries.
      group = Find(name);
      if (!group) {
        groups_.push_back({name, {}});
        group = &groups_.back();
      }
      // Without this reset, a "+" line right after the header would extend a value of the previous
      // group.
      last = nullptr;
      continue;
    }
    if (line[0] == '+') {
      // Pieces are joined still escaped. An escape that was cut between two lines is thus whole
      // again before Get decodes it.
      if (last) *last += line.substr(1);
      continue;
    }
    // Entries ahead of the first header belong to the top group.
    if (!group) {
      groups_.push_back({"", {}});
      group = &groups_.back();
    }
    const size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    last = nullptr;
    for (auto& kv : group->values)
      if (kv.first == key) last = &kv.second;
    // A repeated key takes the later value but keeps its first position.
    if (last) *last = value;
    else {
      group->values.push_back({key, value});
      last = &group->values.back().second;
    }
  }
}

std::string PrefsFile::Format(const std::string& vendor, const std::string& application) const {
  std::string out = "; FLTK preferences file format 1.0\n; vendor: " + vendor + "\n; application: " + application + "\n";
  auto write = [&out](const Group& g) {
    out += "\n[" + (g.name.empty() ? std::string(".") : "./" + g.name) + "]\n\n";
    for (const auto& kv : g.values) {
      // As the toolkit writes it: 60 bytes on the key's line, 80 on each "+" line.
      // Written in the escapes Set uses, whatever the file held: a control character
      // read from it (a lone '\r') would not read back.
      const std::string v = Encode(Decode(kv.second));
      out += kv.first + ":" + v.substr(0, 60) + "\n";
      // A value of 150 encoded bytes is written as 60 on the key's line, then "+" lines of 80 and
      // 10.
      for (size_t i = 60; i < v.size(); i += 80) out += "+" + v.substr(i, 80) + "\n";
    }
  };
  // The top group is written first wherever it sits in groups_, and its header appears even when
  // there is no such group.
  const Group* top = Find("");
  if (top) write(*top);
  else out += "\n[.]\n\n";
  for (const Group& g : groups_)
    if (!g.name.empty()) write(g);
  return out;
}

PrefsFile::Group* PrefsFile::Find(const std::string& group) {
  for (Group& g : groups_)
    if (g.name == group) return &g;
  return nullptr;
}

const PrefsFile::Group* PrefsFile::Find(const std::string& group) const {
  for (const Group& g : groups_)
    if (g.name == group) return &g;
  return nullptr;
}

bool PrefsFile::Has(const std::string& group, const std::string& key) const {
  if (const Group* g = Find(group))
    for (const auto& kv : g->values)
      if (kv.first == key) return true;
  return false;
}

std::string PrefsFile::Get(const std::string& group, const std::string& key, const std::string& deflt) const {
  if (const Group* g = Find(group))
    for (const auto& kv : g->values)
      if (kv.first == key) return Decode(kv.second);
  return deflt;
}

void PrefsFile::Set(const std::string& group, const std::string& key, const std::string& value) {
  // Keys hold no line end or ':', which the file could not read back.
  std::string k;
  for (char c : key)
    if (c != '\n' && c != '\r' && c != ':') k += c;
  Group* g = Find(group);
  if (!g) {
    groups_.push_back({group, {}});
    // Fetched after the push_back, which may have moved the groups.
    g = &groups_.back();
  }
  for (auto& kv : g->values)
    if (kv.first == k) {
      kv.second = Encode(value);
      return;
    }
  g->values.push_back({k, Encode(value)});
}

void PrefsFile::RemoveGroup(const std::string& group) {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == group) {
      groups_.erase(groups_.begin() + static_cast<long>(i));
      return;
    }
}

int PrefsInt(const std::string& text, int deflt) {
  if (text.empty()) return deflt;
  // strtol reports an overflow only through errno and does not clear it on success, so an older
  // error would spoil the test.
  errno = 0;
  char* end = nullptr;
  const long v = strtol(text.c_str(), &end, 10);
  // *end catches trailing text such as "12px" as well as text without a number; the int limits
  // matter where long is wider than int.
  if (errno != 0 || *end != 0 || v < INT_MIN || v > INT_MAX) return deflt;
  return static_cast<int>(v);
}
