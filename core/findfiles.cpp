// Find in files: listing a folder's sources and searching them a slice at a time.
#include "core/findfiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/asciicase.h"
#include "core/bytescan.h"

namespace {

// What looking at a file and opening it costs besides its bytes, in bytes of budget.
const size_t kStatCost = 2048;
const size_t kOpenCost = 8192;

bool Hidden(const char* name) { return name[0] == '.'; }

// Whether `path` leads (through links) to a regular file, and to a folder without them.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsRealFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds the folder's own files first and then descends; a folder that cannot be opened adds nothing
// and reports nothing.
void ListInto(const std::string& folder, bool recursive, std::vector<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> files, folders;
  while (const dirent* e = readdir(dir)) {
    if (Hidden(e->d_name)) continue;
    const std::string path = folder + "/" + e->d_name;
    const bool known = e->d_type != DT_UNKNOWN;
    // Some file systems give no entry type, so stat decides then, as it does for links. A link to
    // a folder passes neither branch, which keeps the recursion from running in circles. A folder
    // named "lib.c" still reaches the second one.
    if (IsSourceName(e->d_name) && (e->d_type == DT_REG || ((!known || e->d_type == DT_LNK) && IsRegularFile(path))))
      files.push_back(path);
    else if (recursive && (e->d_type == DT_DIR || (!known && IsRealFolder(path))))
      folders.push_back(path);
  }
  // Closed before the recursion, so that one directory is open at a time however deep the tree is.
  closedir(dir);
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  out.insert(out.end(), files.begin(), files.end());
  for (const std::string& f : folders) ListInto(f, recursive, out);
}

}  // namespace

bool IsSourceName(const std::string& name) {
  size_t dot = name.rfind('.');
  // A name such as ".c" has nothing before its dot, and in "old.c/readme" the dot belongs to the
  // folder.
  if (dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos) return false;
  const std::string ext = AsciiLower(name.substr(dot + 1));
  for (const char* e : {"c", "h", "asm", "a51", "inc", "s"})
    if (ext == e) return true;
  return false;
}

std::vector<std::string> ListSourceFiles(const std::string& folder, bool recursive) {
  std::vector<std::string> out;
  ListInto(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder, recursive, out);
  return out;
}

std::string FileHit::Message() const { return file + ":" + std::to_string(line) + ": " + text; }

FindInFiles::FindInFiles(std::vector<std::string> files, const std::string& needle, size_t limit, size_t max_hits)
    : files_(std::move(files)), search_(needle), limit_(limit), max_hits_(max_hits) {
  // Without a needle the search counts as done from the start, and no file is opened.
  if (search_.Empty()) next_ = files_.size();
}

void FindInFiles::GiveText(const std::string& file, std::string text) {
  given_.emplace_back(file, std::move(text));
}

namespace {

// The first text given for a file wins; a second one under the same name has no effect.
const std::string* GivenText(const std::vector<std::pair<std::string, std::string>>& given, const std::string& file) {
  for (const auto& g : given)
    if (g.first == file) return &g.second;
  return nullptr;
}

}  // namespace

// Adds one size per file in list order, so sizes_[i] belongs to files_[i]; a file that stat cannot
// reach counts 0. With 10 files and a budget of 8192, the first step sizes 4 files and searches
// none.
void FindInFiles::SizeFiles(size_t& budget) {
  while (sizes_.size() < files_.size() && budget > 0) {
    struct stat st;
    uint64_t size = 0;
    const std::string& file = files_[sizes_.size()];
    if (const std::string* t = GivenText(given_, file)) size = t->size();
    else if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<uint64_t>(st.st_size);
    sizes_.push_back(size);
    total_ += size;
    budget -= std::min(budget, kStatCost);
  }
}

void FindInFiles::Open() {
  ReadResult r = READ_OK;
  if (const std::string* t = GivenText(given_, files_[next_])) {
    free(text_.Release());
    // The extra byte keeps an empty text from asking for 0 bytes, where malloc may return null and
    // the file would be skipped as READ_NO_MEMORY.
    text_.data = static_cast<char*>(malloc(t->size() + 1));
    if (text_.data) {
      memcpy(text_.data, t->data(), t->size());
      text_.length = t->size();
      text_.capacity = t->size() + 1;
    } else {
      r = READ_NO_MEMORY;
    }
  } else {
    r = ReadTextFile(files_[next_].c_str(), text_, limit_);
  }
  if (r == READ_OK) {
    open_ = true;
    pos_ = counted_to_ = 0;
    line_ = 1;
    return;
  }
  // A file that cannot be read still counts with its size, so that the progress reaches the total.
  skipped_.push_back({files_[next_], r});
  finished_ += sizes_[next_];
  done_ = finished_;
  ++next_;
}

// Takes the whole line around the match and sends the search to the line after it, so several
// matches in one line make one hit.
void FindInFiles::Hit(size_t start, size_t end, size_t* next_line) {
  const char* t = text_.data;
  const size_t len = text_.length;
  // Counting goes on from the last hit, so a file with many hits is not counted from its top each
  // time.
  line_ += static_cast<int>(CountByte(t + counted_to_, start - counted_to_, '\n'));
  counted_to_ = start;
  const void* before = start ? memrchr(t, '\n', start) : nullptr;
  const size_t from = before ? static_cast<size_t>(static_cast<const char*>(before) - t) + 1 : 0;
  const void* after = memchr(t + start, '\n', len - start);
  const size_t to = after ? static_cast<size_t>(static_cast<const char*>(after) - t) : len;
  *next_line = to + 1;
  // *next_line is set before the limit ends the work; otherwise the search would find the same
  // match again and again.
  ++hit_count_;
  if (hits_.size() >= max_hits_) return;

  FileHit h;
  h.file = files_[next_];
  h.line = line_;
  h.start = start;
  h.end = end;
  size_t cut = to;
  if (cut > from && t[cut - 1] == '\r') --cut;
  const bool cut_short = cut - from > kMaxLineText;
  if (cut_short) {
    // t[cut] is the first byte left out. If a two-byte character lies at bytes 199 and 200 of the
    // line, the cut moves back from 200 to 199 and drops it whole.
    cut = from + kMaxLineText;
    while (cut > from && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  }
  h.text.assign(t + from, cut - from);
  for (char& c : h.text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) c = ' ';
  if (cut_short) h.text += "\xE2\x80\xA6";  // …
  hits_.push_back(std::move(h));
}

bool FindInFiles::Step(size_t budget) {
  // A budget of 0 would do nothing, and a caller looping until false would not get out.
  budget = std::max<size_t>(budget, 1);
  // Budget left after this call means that all files are sized, so sizes_[next_] exists in the
  // loop below.
  SizeFiles(budget);
  while (budget > 0 && !Done()) {
    if (!open_) {
      // Charges at least kOpenCost, so that many tiny files still end a step. A file larger than
      // the budget is read now and searched from the next step on.
      budget -= std::min(budget, static_cast<size_t>(std::max<uint64_t>(sizes_[next_], kOpenCost)));
      Open();
      continue;
    }
    const TextSpans text(text_.data, text_.length);
    const size_t window_end = std::min(text_.length, pos_ + budget);
    budget -= std::min(budget, window_end - pos_);
    TextMatch m;
    while (pos_ < window_end && search_.Forward(text, pos_, window_end, &m)) Hit(m.start, m.end, &pos_);
    // A hit near the window's end may have moved pos_ beyond it, to the next line. Going back
    // would search the rest of that line and could report it twice.
    pos_ = std::max(pos_, window_end);
    if (pos_ >= text_.length) {
      free(text_.Release());
      open_ = false;
      finished_ += sizes_[next_];
      done_ = finished_;
      ++next_;
    } else {
      // Converting CP1252 to UTF-8 can make the text longer than the file, so its share is capped
      // at the size on disk.
      done_ = finished_ + std::min<uint64_t>(pos_, sizes_[next_]);
    }
  }
  // A search without a needle works through no file, so this line alone brings its progress to the
  // total. After a cancel the progress stays where it stopped.
  if (Done() && !cancelled_) done_ = total_;
  return !Done();
}
