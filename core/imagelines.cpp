/*
 * Builds the address and line lookup of a linked image from the files the toolchain leaves beside
 * it. LoadImageLines takes the C sources from the debug file first, then asks ImageModules what
 * was linked and adds the listing's map for modules without a C source. Module and source paths
 * are formed by Join from the same folder, so equal strings serve as keys for the lookups and for
 * the comparison in ImageOfModule. A file that cannot be read is passed over without an error.
 */
#include "core/imagelines.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "core/numparse.h"
#include "core/textfile.h"

namespace {

constexpr std::streamoff kMaxFile = 64 << 20;  // larger files are no listing of an 8051

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Type and size are checked first, so a folder or an oversized file is turned away before it is
// opened. An empty file counts as read: inserting its empty buffer sets the fail bit of `ss` only,
// while the result asks `f`.
bool ReadSmallFile(const std::string& path, std::string* text) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFile) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  *text = ss.str();
  return !f.bad();
}

std::string Join(const std::string& dir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return dir.empty() ? name : dir + "/" + name;
}

std::string WithoutExtension(const std::string& path, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  // The strict '>' leaves a name that is nothing but the extension as it is, so a path never
  // shrinks to "".
  if (path.size() > n && path.compare(path.size() - n, n, ext) == 0) return path.substr(0, path.size() - n);
  return path;
}

}  // namespace

// A path that is already there gets its new map in its old place, so the order of first adding,
// which LineAt and files() follow, is kept.
void ImageLines::Add(const std::string& file, SourceMap map) {
  for (auto& m : maps_)
    if (m.first == file) {
      m.second = std::move(map);
      return;
    }
  maps_.emplace_back(file, std::move(map));
}

bool ImageLines::empty() const {
  for (const auto& m : maps_)
    if (!m.second.empty()) return false;
  return true;
}

SourceLine ImageLines::LineAt(unsigned addr) const {
  for (const auto& m : maps_) {
    const int line = m.second.LineAt(addr);
    // Where several maps know the address, the one added first wins; after LoadImageLines that
    // puts C sources before assembler ones.
    if (line > 0) return {m.first, line};
  }
  return {};
}

std::vector<unsigned> ImageLines::AddressesOf(const std::string& file, int line) const {
  const SourceMap* m = MapOf(file);
  return m ? m->AddressesOf(line) : std::vector<unsigned>{};
}

// The pointer leads into maps_, so it must not be kept across an Add that appends, which may move
// the elements.
const SourceMap* ImageLines::MapOf(const std::string& file) const {
  for (const auto& m : maps_)
    if (m.first == file) return &m.second;
  return nullptr;
}

std::vector<unsigned> ImageLines::LineStarts() const {
  std::vector<unsigned> all;
  for (const auto& m : maps_) all.insert(all.end(), m.second.LineStarts().begin(), m.second.LineStarts().end());
  // Two sources can share an address; std::unique drops only equal neighbours, so the sort has to
  // come first.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

std::vector<std::string> ImageLines::files() const {
  std::vector<std::string> f;
  for (const auto& m : maps_) f.push_back(m.first);
  return f;
}

ImageLines ImageLinesFromCdb(const std::string& cdb, const std::string& dir) {
  // The file names of the C line records "L:C$file$line$level$block:ADDR", in order.
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& l : SplitLines(cdb)) {
    if (l.compare(0, 4, "L:C$") != 0) continue;
    const std::vector<std::string> p = SplitAt(l.substr(4), '$');
    if (p.size() < 4) continue;
    std::string name = p[0];
    // The last three parts are line, level and block with address, so all before them is the name,
    // even with a '$' in it: "L:C$a$b.c$12$0$1:0040" has five parts and gives "a$b.c".
    for (size_t i = 1; i + 3 < p.size(); ++i) name += "$" + p[i];
    if (!name.empty() && seen.insert(name).second) names.push_back(name);
  }
  ImageLines lines;
  // MapFromCdb gets the name as the records spell it; only the key of the map is the joined path.
  for (const std::string& n : names) lines.Add(Join(dir, n), MapFromCdb(cdb, n));
  return lines;
}

std::vector<std::string> ImageModules(const std::string& dir, const std::string& base) {
  std::vector<std::string> mods;
  std::string text;
  if (ReadSmallFile(Join(dir, base + ".lk"), &text)) {
    for (const std::string& l : SplitLines(text)) {
      const std::vector<std::string> w = Words(l);
      if (w.size() == 1 && w[0][0] != '-' && w[0].size() > 4 &&
          w[0].compare(w[0].size() - 4, 4, ".rel") == 0)
        mods.push_back(Join(dir, WithoutExtension(w[0], ".rel")));
    }
  }
  // Also reached when the script was read but names no object file.
  if (mods.empty() && ReadSmallFile(Join(dir, base + ".map"), &text)) {
    bool in = false;
    for (const std::string& l : SplitLines(text)) {
      const std::vector<std::string> w = Words(l);
      if (l.compare(0, 12, "Files Linked") == 0) {
        in = true;
        continue;
      }
      if (!in || w.empty()) continue;
      // A module's line has the form "led.rel [ led ]"; the first line with words in another form
      // ends the list. The count must be tested before w[1] is touched.
      if (w[0].find('[') != std::string::npos || w.size() < 2 || w[1][0] != '[') break;
      mods.push_back(Join(dir, WithoutExtension(w[0], ".rel")));
    }
  }
  if (mods.empty()) mods.push_back(Join(dir, base));
  return mods;
}

std::string ImageOfModule(const std::string& dir, const std::string& base) {
  // `dir` is empty for the root folder.
  const std::string own = dir + "/" + base + ".ihx";
  struct stat st;
  // lstat also finds a symbolic link whose target is gone, so such a link still counts as the
  // module's own image.
  if (lstat(own.c_str(), &st) == 0) return own;
  const std::string module = Join(dir, base);
  std::string found;
  timespec newest = {0, 0};
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  for (dirent* entry; d && (entry = readdir(d));) {
    const std::string name = entry->d_name;
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".ihx") != 0) continue;
    const std::string path = dir + "/" + name;
    const FileStamp stamp = StampOf(path.c_str());
    // Comparing times first spares reading the link files of older images. Equal stamps pass, so
    // of two matching images with the same time the one readdir gives last wins.
    if (!stamp.exists || stamp.mtime.tv_sec < newest.tv_sec ||
        (stamp.mtime.tv_sec == newest.tv_sec && stamp.mtime.tv_nsec < newest.tv_nsec))
      continue;
    const std::vector<std::string> mods = ImageModules(dir, name.substr(0, name.size() - 4));
    if (std::find(mods.begin(), mods.end(), module) == mods.end()) continue;
    found = path;
    // Moves on only for an image that holds the module; otherwise a newer unrelated image would
    // shut out an older matching one.
    newest = stamp.mtime;
  }
  if (d) closedir(d);
  return found.empty() ? own : found;
}

ImageLines LoadImageLines(const std::string& dir, const std::string& base) {
  std::string cdb;
  ImageLines lines;
  if (ReadSmallFile(Join(dir, base + ".cdb"), &cdb)) lines = ImageLinesFromCdb(cdb, dir);
  for (const std::string& mod : ImageModules(dir, base)) {
    if (IsFile(mod + ".c")) continue;  // compiled C: its lines are in the debug file
    std::string rst, source;
    if (!ReadSmallFile(mod + ".rst", &rst)) continue;
    // The first extension with a readable source decides the path the map is filed under; a
    // listing with no such source adds nothing.
    for (const char* ext : {".asm", ".a51", ".s", ".A51", ".ASM"})
      if (ReadSmallFile(mod + ext, &source)) {
        lines.Add(mod + ext, MapFromListing(rst, SplitLines(source), true));
        break;
      }
  }
  return lines;
}
