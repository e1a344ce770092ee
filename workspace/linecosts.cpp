// Reading a build's listings into a document's bytes-and-cycles column.
#include "workspace/linecosts.h"

#include <FL/filename.H>

#include <string>
#include <vector>

#include "core/imagelines.h"
#include "core/listing_cost.h"
#include "core/srcmap.h"
#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"
#include "editor/cost_column.h"
#include "editor/sense.h"

namespace {

struct Side {
  std::string path;
  FileStamp stamp;
  std::string text;
};

// A file the build left, read as Open would read it; false when it is not there or must
// not be read (a FIFO, a device, one too large), which counts as not there.
bool ReadSide(const std::string& path, Side* side) {
  side->path = path;
  side->stamp = StampOf(path.c_str());
  return side->stamp.exists && ReadFileBytes(path.c_str(), side->text) == READ_OK;
}

// What the costs were read from, to tell a new build from the one shown.
std::string KeyOf(const std::vector<Side>& sides) {
  std::string key;
  for (const Side& s : sides)
    key += s.path + ":" + std::to_string(s.stamp.ino) + ":" + std::to_string(s.stamp.size) + ":" +
           std::to_string(s.stamp.mtime.tv_sec) + "." + std::to_string(s.stamp.mtime.tv_nsec) + ";";
  return key;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The lines of `rows` (sorted) whose text in `b` differs from `built`.
std::vector<int> Edited(Fl_Text_Buffer* b, const std::vector<CostColumn::Row>& rows,
                        const std::vector<std::string>& built) {
  std::vector<int> edited;
  int line = 1, pos = 0;
  std::string t;
  for (const CostColumn::Row& r : rows) {
    pos = b->skip_lines(pos, r.cost.line - line);
    line = r.cost.line;
    const int end = b->line_end(pos);
    t.clear();
    if (end > pos) ReadRange(b, pos, end, t);
    if (!t.empty() && t.back() == '\r') t.pop_back();
    const size_t i = static_cast<size_t>(line - 1);
    if (i >= built.size() || t != built[i]) edited.push_back(line);
  }
  return edited;
}

// The image the source `path` (<base>.c) was linked into: the open project's when it is
// one of the project's sources, else its own or the one of its folder linked from it.
std::string ImageBuiltFrom(const MyEdi* e, const std::string& path, const std::string& base) {
  if (const EditorHooks* hooks = e->Hooks()) {
    const EditorSense& sense = hooks->Sense();
    for (const std::string& s : sense.project_sources)
      if (s == path && !sense.project_image.empty()) return sense.project_image;
  }
  const size_t slash = base.rfind('/');
  return slash == std::string::npos ? base + ".ihx"
                                    : ImageOfModule(base.substr(0, slash), base.substr(slash + 1));
}

}  // namespace

void UpdateLineCosts(MyEdi* e) {
  CostColumn* column = e ? e->FindPart<CostColumn>() : nullptr;
  Fl_Text_Buffer* b = e ? e->buffer() : nullptr;
  if (!column || !b) return;
  const int kind = e->GetFlag(EF_KIND);
  if (e->bUnnamed || (kind != KIND_ASM && kind != KIND_C)) return column->Clear(*e);

  // The path without the extension of its file name, as the tools name what they write
  // (the document's base name may not be set yet when it is being opened).
  const std::string path = e->FPath;
  const size_t slash = path.rfind('/'), dot = path.rfind('.');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? path.substr(0, dot)
                               : path;
  std::vector<Side> sides;
  Side a, c;
  if (kind == KIND_C) {
    // The line records are in the debug file of the image the source was linked into.
    const std::string image = ImageBuiltFrom(e, path, base);
    if (ReadSide(image.substr(0, image.size() - 4) + ".cdb", &c) && ReadSide(base + ".rst", &a))
      sides = {c, a};
  } else if (ReadSide(base + ".rst", &a) || ReadSide(base + ".lst", &a)) {
    sides = {a};
  }
  const std::string key = KeyOf(sides);
  if (key == column->Source()) return;
  if (sides.empty()) return column->Clear(*e);

  // The source as it was built: the file on disk, unless it changed after the build.
  Side source;
  const bool built_from_disk = ReadSide(path, &source) && !Before(sides[0].stamp.mtime, source.stamp.mtime);
  const std::vector<std::string> built = SplitLines(source.text);
  std::vector<LineCost> costs =
      kind == KIND_C ? CostFromCdb(sides[0].text, fl_filename_name(e->FPath), sides[1].text)
                     : CostFromListing(sides[0].text, built,
                                       sides[0].path.size() > 4 &&
                                           sides[0].path.compare(sides[0].path.size() - 4, 4, ".rst") == 0);
  column->Set(*e, std::move(costs), kind == KIND_ASM, !built_from_disk, key);
  if (!built_from_disk || !e->GetFlag(EF_MODIFIED)) return;
  // The document was changed since it was saved: its lines that differ from the built
  // ones were edited since the build.
  column->MarkEdited(*e, Edited(b, column->Rows(), built));
}
