#include "core/debugprogram.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/srcmap.h"
#include "core/textfile.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A side file: false when it is missing; one that is there but must not be read whole (a
// FIFO, a device, one too large) is false with the reason in `problem`.
bool ReadSide(const std::string& path, std::string* out, std::string* problem) {
  const ReadResult r = ReadFileBytes(path.c_str(), *out);
  if (r != READ_OK && r != READ_MISSING && problem->empty()) *problem = ReadRefusal(r, path, "gelesen");
  return r == READ_OK;
}

}  // namespace

std::vector<unsigned> DebugProgram::CodeStarts() const {
  std::vector<unsigned> starts = lines.LineStarts();
  for (const FunctionIndex::Entry& f : functions.entries()) starts.push_back(f.begin);
  for (const AsmSymbol& s : symbols.CodeLabels()) starts.push_back(s.address);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

CodeReader DebugProgram::Code() const {
  const CodeImage* c = &code;
  return [c](unsigned a) { return c->At(a); };
}

unsigned StackStartFromCode(const CodeImage& code) {
  // MOV direct,#data is 75 dd nn; SP is the direct address 0x81.
  for (const CodeImage::Run& r : code.runs())
    for (size_t i = 0; i + 2 < r.bytes.size(); ++i)
      if (r.bytes[i] == 0x75 && r.bytes[i + 1] == 0x81) return (r.bytes[i + 2] + 1u) & 0xFF;
  return 8;
}

bool LoadDebugProgram(const std::string& dir, const std::string& base, DebugProgram* out,
                      std::string* problem) {
  DebugProgram p;
  p.dir = dir;
  p.base = base;
  const std::string stem = dir + "/" + base;
  p.image = stem + ".ihx";
  std::string text;
  const ReadResult r = ReadFileBytes(p.image.c_str(), text);
  if (r != READ_OK) {
    *problem = ReadRefusal(r, p.image, "geladen");
    return false;
  }
  // A broken image is the simulator session's to report; its code is then unknown here.
  const HexCheck hex = CheckIntelHex(text);
  if (hex.error.empty()) p.code = hex.code;

  std::string cdb, map;
  if (ReadSide(stem + ".cdb", &cdb, problem)) {
    p.cdb = CdbModel::Parse(cdb);
    p.has_cdb = true;
    p.lines = ImageLinesFromCdb(cdb, dir);
  }
  if (ReadSide(stem + ".map", &map, problem)) p.symbols.AddMap(map);
  for (const std::string& mod : ImageModules(dir, base)) {
    std::string listing;
    const bool c_module = IsFile(mod + ".c");
    bool relocated = ReadSide(mod + ".rst", &listing, problem);
    if (relocated) p.symbols.AddListing(listing);
    if (c_module) continue;  // its lines are in the debug file
    // An assembler module: its lines from the relocated listing, else from the listing
    // (which knows the final addresses of absolute areas only).
    if (!relocated && (!problem->empty() || !ReadSide(mod + ".lst", &listing, problem))) continue;
    std::string source;
    for (const char* ext : {".asm", ".a51", ".s", ".A51", ".ASM"}) {
      std::string ignored;
      if (ReadSide(mod + ext, &source, &ignored)) {
        p.lines.Add(mod + ext, MapFromListing(listing, SplitLines(source), relocated));
        break;
      }
    }
  }
  if (!problem->empty()) return false;
  p.functions = p.has_cdb ? FunctionIndex::FromBoth(p.cdb, p.symbols) : FunctionIndex::FromLabels(p.symbols);
  const int from_map = StackStartFromMap(map);
  p.stack_start = from_map >= 0 ? static_cast<unsigned>(from_map) : StackStartFromCode(p.code);
  *out = std::move(p);
  return true;
}
