/*
 * Turns each stop of the simulated chip into a DebugModel and works out which memory must still be
 * read for the watches. Take stores registers and snapshots, and Build then makes the whole model
 * anew from them: pictures, call chain, watches, locals and code rows. Places the watches need
 * beyond the standard reads go into missing_, which the caller reads and hands to TakeMore, and
 * into extra_, which StopReads adds at the next stop. Changes are found against the *_before_
 * members, which move on in Take alone, so further builds at the same stop keep their marks. Begin
 * must come first, since Build works through program_.
 */
#include "workspace/debugviews.h"

#include <algorithm>
#include <cstdio>

#include "core/memspace.h"
#include "core/srcmap.h"
#include "core/target_sfrs.h"
#include "core/textfile.h"
#include "core/watchexpr.h"

namespace {

constexpr unsigned kExtraGap = 16;       // bytes between two watched places read as one
constexpr size_t kMaxExtraRanges = 16;   // further ranges read with a stop at most
// Applies to each range by itself, so a stop can read up to 16 * 4096 further bytes.
constexpr unsigned kMaxExtraBytes = 4096;
constexpr int kCodeBefore = 8, kCodeAfter = 40;  // rows of the code view around the PC
constexpr unsigned kCodeFromPc = 160;    // bytes disassembled from a PC the sweep missed

std::string Hex2(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// The second search cannot fail, because the first has already found a character to keep.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes of `space` from `first` to `last` as this stop read them, marked where they
// differ from `before`.
MemoryPicture Picture(const StopMemory& mem, MemSpace space, unsigned first, unsigned last,
                      const MemoryPicture& before) {
  MemoryPicture p;
  p.start = first;
  // Before.At gives -1 outside the older picture, and a byte counts as changed only when both
  // values are known. After the window moves from 0x00-0xFF to 0x80-0x17F, the bytes from 0x100 on
  // are therefore unmarked at first.
  for (unsigned a = first; a <= last; ++a) {
    const int v = mem.Byte(space, a);
    const int was = before.At(a);
    p.bytes.push_back(v);
    p.was.push_back(was);
    p.changed.push_back(v >= 0 && was >= 0 && v != was);
  }
  return p;
}

// Folds Data into Idata and Pdata into Xdata for the byte but not for the range, so ranges must be
// given as Idata or Xdata. Data 0x30 then lies inside Idata 0 to 0xFF.
bool Inside(const MemRange& r, const ByteRef& b) {
  MemSpace s = b.space == MemSpace::Data ? MemSpace::Idata : b.space;
  if (s == MemSpace::Pdata) s = MemSpace::Xdata;
  return r.space == s && b.address >= r.first && b.address <= r.last;
}

}  // namespace

// Resets every member except the watch list: breakpoints, opened rows, the disassembly, cached
// sources and the external RAM window all start over. Whatever a session needs of these has to be
// set after this call.
void DebugViews::Begin(const DebugProgram* program, const TargetSettings& target) {
  const std::vector<std::string> watches = watches_;
  *this = DebugViews();
  watches_ = watches;
  program_ = program;
  sizes_ = SizesOf(target);
  // The target's registers by rising address, as the SFR view lists them.
  std::vector<Sfr> regs = SfrsOf(target).all();
  // Stable, so registers that share an address keep the order in which the target lists them.
  std::stable_sort(regs.begin(), regs.end(), [](const Sfr& a, const Sfr& b) { return a.addr < b.addr; });
  sfrs_ = SfrSet(std::move(regs));
  // A size of 0 would make iram_size - 1 wrap round to a huge last address in StopReads and Build.
  if (sizes_.iram_size == 0 || sizes_.iram_size > 256) sizes_.iram_size = 256;
}

// The watch list stays for the next session; the null program_ makes Rebuild and SweepPieces
// return nothing.
void DebugViews::End() {
  program_ = nullptr;
  model_ = DebugModel();
  has_cpu_ = false;
}

std::vector<MemRange> DebugViews::StopReads() const {
  // These three ranges must match `standard` in Build, which takes their bytes as already asked
  // for and leaves them out of missing_.
  std::vector<MemRange> reads = {{MemSpace::Idata, 0, sizes_.iram_size - 1},
                                 {MemSpace::Sfr, 0x80, 0xFF},
                                 {MemSpace::Xdata, xram_first_, xram_last_}};
  reads.insert(reads.end(), extra_.begin(), extra_.end());
  return reads;
}

std::vector<MemRange> DebugViews::Take(const CpuState& cpu, const std::vector<MemSnapshot>& memory,
                                       bool fresh, bool moved) {
  // Must run before Build overwrites the model and values_now_. At the first stop there is nothing
  // to keep, so the pictures before stay empty and nothing is marked.
  if (fresh && has_cpu_) {
    iram_before_ = model_.iram;
    sfr_before_ = model_.sfr;
    xram_before_ = model_.xram;
    values_before_ = values_now_;
  }
  if (moved) {
    // Clocks going from 1000 to 1012 give 12; clocks that went back, as after a reset, give 0
    // instead of a wrapped unsigned difference.
    since_stop_ = has_cpu_ && cpu.clocks >= last_clocks_ ? cpu.clocks - last_clocks_ : 0;
    last_clocks_ = cpu.clocks;
  }
  // A reset puts the clocks back: the stopwatch starts there again.
  if (cpu.clocks < stopwatch_base_) stopwatch_base_ = 0;
  // Set only now, because the steps above still need has_cpu_ as it was before this stop.
  cpu_ = cpu;
  has_cpu_ = true;
  memory_ = memory;
  Build();
  return missing_;
}

// Adds to the snapshots of the same stop and leaves the values before alone. Bytes that remain
// unknown are returned again, so a caller that repeats this until nothing is missing needs a limit
// of its own.
std::vector<MemRange> DebugViews::TakeMore(const std::vector<MemSnapshot>& memory) {
  memory_.insert(memory_.end(), memory.begin(), memory.end());
  Build();
  return missing_;
}

std::vector<MemRange> DebugViews::Rebuild() {
  if (!program_ || !has_cpu_) return {};
  Build();
  return missing_;
}

// The text is not parsed here: an expression that cannot be resolved is kept and shows its error
// as the note of its row at the next Build.
bool DebugViews::AddWatch(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty() || t.find('\t') != std::string::npos) return false;
  if (std::find(watches_.begin(), watches_.end(), t) != watches_.end()) return false;
  watches_.push_back(t);
  return true;
}

bool DebugViews::RemoveWatch(size_t index) {
  if (index >= watches_.size()) return false;
  watches_.erase(watches_.begin() + static_cast<long>(index));
  return true;
}

// The set holds the paths flipped an odd number of times; erase returns 0 when the path was not in
// it.
void DebugViews::ToggleRow(const std::string& path) {
  if (!toggled_.erase(path)) toggled_.insert(path);
}

// Clamping last before first keeps first <= last: with 0x400 bytes, 0x3F0-0x4EF becomes
// 0x3F0-0x3FF, and 0x500-0x5FF becomes the single byte 0x3FF. Rebuild does not name the new
// window's bytes as missing, so they show -1 unless a snapshot holds them.
bool DebugViews::SetXramWindow(unsigned first, unsigned last) {
  const unsigned size = sizes_.xram_size ? sizes_.xram_size : 0x10000;
  last = std::min(last, size - 1);
  first = std::min(first, last);
  if (first == xram_first_ && last == xram_last_) return false;
  xram_first_ = first;
  xram_last_ = last;
  return true;
}

void DebugViews::ResetStopwatch() {
  // Later builds subtract this base; the model is set directly so that no rebuild is needed.
  stopwatch_base_ = cpu_.clocks;
  model_.stopwatch = 0;
}

std::vector<std::pair<unsigned, unsigned>> DebugViews::SweepPieces() const {
  if (!program_) return {};
  return DisassemblyPieces(program_->code, program_->CodeStarts(), 16, 4096);
}

// Leaves `piece` untouched when it returns false. A PC of 0x0100 gives 0x0100-0x019F, and near the
// top the piece ends at 0xFFFF.
bool DebugViews::CodeMissing(std::pair<unsigned, unsigned>* piece) const {
  if (!has_cpu_ || disassembly_.Has(cpu_.pc)) return false;
  *piece = {cpu_.pc, std::min(cpu_.pc + kCodeFromPc - 1, 0xFFFFu)};
  return true;
}

// The result is never null and stays valid while sources_ keeps the entry, as map nodes do not
// move. A file that cannot be read is kept as an empty list and not tried again in this session,
// and later edits to a file are not seen.
const std::vector<std::string>* DebugViews::SourceLines(const std::string& file) {
  auto it = sources_.find(file);
  if (it == sources_.end()) {
    std::string text;
    std::vector<std::string> lines;
    if (ReadFileBytes(file.c_str(), text) == READ_OK) lines = SplitLines(text);
    it = sources_.emplace(file, std::move(lines)).first;
  }
  return &it->second;
}

// SDCC 4.2 leaves the parameters that it keeps in registers out of the debug file: the
// function's head in the source names them.
std::vector<std::string> DebugViews::UnrecordedParameters(const CdbFunction& fn) {
  // Takes the smallest line number with code inside the function as its head; without such a line
  // no parameter is reported.
  const CdbCLine* head = nullptr;
  for (const CdbCLine& c : program_->cdb.c_lines())
    if (fn.Contains(c.addr) && (!head || c.line < head->line)) head = &c;
  if (!head) return {};
  const std::vector<std::string>* src = SourceLines(program_->dir + "/" + head->file);
  std::string text;
  for (int l = head->line; l >= 1 && l <= static_cast<int>(src->size()) && l < head->line + 10; ++l) {
    text += (*src)[static_cast<size_t>(l - 1)] + " ";
    if (text.find(')') != std::string::npos) break;
  }
  std::vector<std::string> missing;
  for (const std::string& p : ParameterNames(text)) {
    bool recorded = false;
    for (size_t i : fn.params) recorded = recorded || program_->cdb.symbols()[i].name == p;
    for (size_t i : fn.locals) recorded = recorded || program_->cdb.symbols()[i].name == p;
    if (!recorded) missing.push_back(p);
  }
  return missing;
}

WatchFrame DebugViews::FrameAt() const {
  WatchFrame f;
  f.bank = cpu_.Bank();
  // The first snapshot holding the address wins, and an unread byte counts as 0. For _bpx, bytes
  // 0x34 and 0x12 give 0x1234.
  auto iram = [&](unsigned a) {
    for (const MemSnapshot& s : memory_)
      if ((s.space == MemSpace::Idata || s.space == MemSpace::Data) && s.Has(a)) return s.At(a);
    return 0;
  };
  // SDCC's frame pointers of reentrant functions: _bp in internal RAM, _bpx (two bytes)
  // for the external stack.
  if (const AsmSymbol* bp = program_->symbols.Find("_bp")) f.bp = static_cast<unsigned>(iram(bp->address));
  if (const AsmSymbol* bpx = program_->symbols.Find("_bpx"))
    f.xbp = static_cast<unsigned>(iram(bpx->address) | iram(bpx->address + 1) << 8);
  return f;
}

void DebugViews::MarkChanged(std::vector<WatchRow>* rows) {
  for (WatchRow& r : *rows) {
    // The separator keeps "1" and "23" distinct from "12" and "3". A path not present at the stop
    // before is not marked, nor is a row that has a note now.
    const std::string value = r.hex + "\x1f" + r.dec + "\x1f" + r.note;
    auto before = values_before_.find(r.path);
    r.changed = before != values_before_.end() && before->second != value && r.note.empty();
    values_now_[r.path] = value;
  }
}

void DebugViews::Build() {
  DebugModel m;
  m.valid = has_cpu_;
  m.cpu = cpu_;
  m.clocks_since_stop = since_stop_;
  m.stopwatch = cpu_.clocks - stopwatch_base_;
  m.iram_size = sizes_.iram_size;
  m.xram_size = sizes_.xram_size ? sizes_.xram_size : 0x10000;
  m.stack_start = program_->stack_start;
  m.sfrs = &sfrs_;

  StopMemory mem;
  mem.SetCode(&program_->code);
  for (const MemSnapshot& s : memory_) mem.Add(s);
  m.iram = Picture(mem, MemSpace::Idata, 0, sizes_.iram_size - 1, iram_before_);
  m.sfr = Picture(mem, MemSpace::Sfr, 0x80, 0xFF, sfr_before_);
  m.xram = Picture(mem, MemSpace::Xdata, xram_first_, xram_last_, xram_before_);

  // The call chain from the stack.
  std::vector<unsigned char> iram(256, 0);
  // CallChain gets 256 bytes whatever the target's size, with unknown ones as 0.
  for (unsigned a = 0; a < 256; ++a) {
    const int v = mem.Byte(MemSpace::Idata, a);
    iram[a] = static_cast<unsigned char>(v < 0 ? 0 : v);
  }
  chain_ = CallChain(iram, program_->stack_start, cpu_.sp, cpu_.pc, program_->functions,
                     &program_->lines, program_->Code());
  for (const CallFrame& f : chain_) m.calls.push_back({f.function, f.line.file, f.line.line, f.pc});

  // From here on rows go straight into model_, as m has been moved from. values_now_ is emptied
  // once, since both MarkChanged calls fill it; the prefixes "W:" and "L:" keep a watch and a
  // local of the same name apart.
  model_ = std::move(m);
  values_now_.clear();
  std::vector<ByteRef> needed;
  const WatchFrame frame = FrameAt();
  WatchLayout layout;
  layout.cdb = program_->has_cdb ? &program_->cdb : nullptr;
  layout.toggled = &toggled_;
  WatchScope scope;
  scope.cdb = layout.cdb;
  scope.symbols = &program_->symbols;
  scope.pc = cpu_.pc;

  const CdbFunction* fn = layout.cdb ? layout.cdb->FunctionAt(cpu_.pc) : nullptr;
  const std::vector<std::string> unrecorded = fn ? UnrecordedParameters(*fn) : std::vector<std::string>();
  for (const std::string& w : watches_) {
    WatchTarget t;
    std::string error;
    if (!ParseWatch(w, scope, &t, &error)) {
      WatchRow row;
      row.path = "W:" + w;
      row.name = w;
      row.note = error;
      // Cuts the text to its leading name, "pt.x" to "pt" and "buf[2]" to "buf", to see whether it
      // is an unrecorded parameter. A match also means fn is set, because the list is empty
      // without it.
      const std::string name = w.substr(0, w.find_first_of(".[: "));
      if (std::find(unrecorded.begin(), unrecorded.end(), name) != unrecorded.end())
        row.note = "'" + name + "' ist ein Parameter von " + fn->name +
                   ", den SDCC nicht in die Debug-Datei schreibt (er liegt in einem Register).";
      model_.watches.push_back(row);
      continue;
    }
    AddWatchRows(t, w, "W:" + w, frame, mem, layout, 0, &model_.watches, &needed);
  }
  MarkChanged(&model_.watches);

  // The locals and parameters of the function the PC is in.
  if (!layout.cdb) {
    const FunctionIndex::Entry* e = program_->functions.At(cpu_.pc);
    model_.function = e ? e->name : "";
    model_.locals_note = "Lokale Variablen gibt es nur in C-Programmen mit Debug-Datei (--debug).";
  } else if (!fn) {
    model_.locals_note = "Der PC steht in keiner C-Funktion.";
  } else {
    model_.function = fn->name;
    std::vector<std::string> names;
    for (size_t i : fn->params) names.push_back(layout.cdb->symbols()[i].name);
    for (size_t i : fn->locals) names.push_back(layout.cdb->symbols()[i].name);
    std::vector<std::string> shown;
    for (const std::string& p : unrecorded) {
      WatchRow row;
      row.path = "L:" + p;
      row.name = p;
      row.note = "Parameter, den SDCC nicht in die Debug-Datei schreibt (er liegt in einem Register)";
      model_.locals.push_back(row);
      shown.push_back(p);
    }
    for (const std::string& n : names) {
      // One row per name: a second one would be parsed from the same text in the same scope and
      // carry the same path.
      if (std::find(shown.begin(), shown.end(), n) != shown.end()) continue;
      shown.push_back(n);
      WatchTarget t;
      std::string error;
      if (!ParseWatch(n, scope, &t, &error)) {
        WatchRow row;
        row.path = "L:" + n;
        row.name = n;
        row.note = error;
        model_.locals.push_back(row);
        continue;
      }
      AddWatchRows(t, n, "L:" + n, frame, mem, layout, 0, &model_.locals, &needed);
    }
    if (model_.locals.empty()) model_.locals_note = fn->name + " hat keine lokalen Variablen.";
  }
  MarkChanged(&model_.locals);

  // What the watches read beyond the stop's own reads: read again with the next stop,
  // and now where it is missing.
  const std::vector<MemRange> standard = {{MemSpace::Idata, 0, sizes_.iram_size - 1},
                                          {MemSpace::Sfr, 0x80, 0xFF},
                                          {MemSpace::Xdata, xram_first_, xram_last_}};
  // `beyond` becomes extra_ even where the bytes are known now, so that the next stop reads them
  // at once; `missing` is the part still unknown.
  std::vector<ByteRef> beyond, missing;
  for (const ByteRef& b : needed) {
    if (b.space == MemSpace::Code) continue;  // from the image
    bool inside = false;
    for (const MemRange& r : standard) inside = inside || Inside(r, b);
    if (inside) continue;
    beyond.push_back(b);
    if (mem.Byte(b) < 0) missing.push_back(b);
  }
  // Limits the number of ranges and then the length of each: 0x1000-0x2FFF ends at 0x1FFF. Bytes
  // cut from missing_ are still unknown at the next Build and are then asked for again.
  auto capped = [](std::vector<MemRange> r) {
    if (r.size() > kMaxExtraRanges) r.resize(kMaxExtraRanges);
    for (MemRange& x : r) x.last = std::min(x.last, x.first + kMaxExtraBytes - 1);
    return r;
  };
  extra_ = capped(RangesOf(beyond, kExtraGap));
  missing_ = capped(RangesOf(missing, kExtraGap));
  BuildCode();
}

// Appends to model_.code, so it relies on Build having just put in a new model. Changed
// breakpoints show after the next Build.
void DebugViews::BuildCode() {
  for (const DisasmRow* r : disassembly_.Around(cpu_.pc, kCodeBefore, kCodeAfter)) {
    CodeRow row;
    row.addr = r->addr;
    for (size_t i = 0; i < r->bytes.size(); ++i) row.bytes += (i ? " " : "") + Hex2(r->bytes[i]);
    row.text = r->text;
    row.label = r->label;
    row.pc = r->addr == cpu_.pc;
    row.breakpoint = breakpoints_.count(r->addr) != 0;
    const SourceLine at = program_->lines.LineAt(r->addr);
    if (!at.file.empty()) {
      const std::vector<unsigned> starts = program_->lines.AddressesOf(at.file, at.line);
      // LineAt also answers for addresses in the middle of a line, so the source is added only
      // where the line begins; a line with several starting addresses shows it at each.
      if (std::find(starts.begin(), starts.end(), r->addr) != starts.end()) {
        const std::vector<std::string>* src = SourceLines(at.file);
        row.source = FileName(at.file) + ":" + std::to_string(at.line);
        // Where the file was unreadable or is shorter than the line number, the row keeps just the
        // name and number, such as "main.c:38".
        if (at.line >= 1 && at.line <= static_cast<int>(src->size()))
          row.source += "  " + Trim((*src)[static_cast<size_t>(at.line - 1)]);
      }
    }
    model_.code.push_back(std::move(row));
  }
}
