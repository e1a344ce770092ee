/*
 * Rebuilds the chain of calls from a copy of the internal RAM, and builds the address index that
 * gives each frame its function name. The index comes from debug records, code labels or both, as
 * inclusive ranges. CallChain starts with the PC, then scans from SP downwards, asks CallBefore
 * whether a byte pair follows a call instruction, and looks up the call's address in the index and
 * the line table.
 */
#include "core/callstack.h"

#include <algorithm>

namespace {

constexpr int kLcall = 0x12;          // LCALL addr16: 3 bytes
constexpr int kAcallMask = 0x1F, kAcall = 0x11;  // ACALL addr11: aaa1 0001, 2 bytes

// The address of the call instruction that pushes `ret`, or -1 when none does.
long CallBefore(unsigned ret, const CodeReader& code) {
  // The bounds keep the unsigned subtraction from wrapping; unknown code (-1) matches neither
  // opcode. For ret 0x0123 this looks for LCALL at 0x0120, then ACALL at 0x0121.
  if (ret >= 3 && code(ret - 3) == kLcall) return static_cast<long>(ret - 3);
  if (ret >= 2) {
    const int op = code(ret - 2);
    if (op >= 0 && (op & kAcallMask) == kAcall) return static_cast<long>(ret - 2);
  }
  return -1;
}

}  // namespace

FunctionIndex FunctionIndex::FromCdb(const CdbModel& cdb) {
  FunctionIndex idx;
  for (const CdbFunction& f : cdb.functions())
    if (f.has_range) idx.entries_.push_back({f.name, f.begin, f.end});
  std::stable_sort(idx.entries_.begin(), idx.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.begin < b.begin; });
  return idx;
}

FunctionIndex FunctionIndex::FromLabels(const AsmSymbols& symbols) {
  FunctionIndex idx;
  const std::vector<AsmSymbol> labels = symbols.CodeLabels();
  for (size_t i = 0; i < labels.size(); ++i) {
    // Several labels at one address: the first one names it.
    if (!idx.entries_.empty() && idx.entries_.back().begin == labels[i].address) continue;
    // The last label keeps 0xFFFF. Labels at 0x100 and 0x120 give 0x100-0x11F and 0x120-0xFFFF.
    unsigned end = 0xFFFF;
    for (size_t j = i + 1; j < labels.size(); ++j)
      if (labels[j].address > labels[i].address) {
        end = labels[j].address - 1;
        break;
      }
    idx.entries_.push_back({labels[i].name, labels[i].address, std::max(end, labels[i].address)});
  }
  return idx;
}

FunctionIndex FunctionIndex::FromBoth(const CdbModel& cdb, const AsmSymbols& symbols) {
  FunctionIndex idx = FromCdb(cdb);
  const FunctionIndex labels = FromLabels(symbols);
  // Fixed before labels are appended, so the loops below compare against C functions only.
  const size_t c_functions = idx.entries_.size();
  for (const Entry& l : labels.entries_) {
    bool inside = false;
    for (size_t i = 0; i < c_functions && !inside; ++i)
      inside = idx.entries_[i].begin <= l.begin && l.begin <= idx.entries_[i].end;
    if (inside) continue;
    // A label's range reaches to the next label; no further than the next C function.
    Entry e = l;
    for (size_t i = 0; i < c_functions; ++i)
      if (idx.entries_[i].begin > e.begin && idx.entries_[i].begin <= e.end) e.end = idx.entries_[i].begin - 1;
    idx.entries_.push_back(e);
  }
  std::stable_sort(idx.entries_.begin(), idx.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.begin < b.begin; });
  return idx;
}

const FunctionIndex::Entry* FunctionIndex::At(unsigned addr) const {
  const Entry* found = nullptr;
  // Where ranges overlap, the one with the highest begin wins; on equal begins, the later entry.
  for (const Entry& e : entries_)
    if (e.begin <= addr && addr <= e.end && (!found || e.begin >= found->begin)) found = &e;
  return found;
}

std::vector<CallFrame> CallChain(const std::vector<unsigned char>& iram, unsigned stack_start,
                                 unsigned sp, unsigned pc, const FunctionIndex& functions,
                                 const ImageLines* lines, const CodeReader& code) {
  auto describe = [&](CallFrame f) {
    // Looked up by the call, not the return address, which may already belong to the next
    // function.
    const FunctionIndex::Entry* e = functions.At(f.call);
    if (e) f.function = e->name;
    if (lines) f.line = lines->LineAt(f.call);
    return f;
  };
  std::vector<CallFrame> chain;
  CallFrame top;
  top.pc = top.call = pc;
  chain.push_back(describe(top));
  // Without readable code or a usable SP only frame 0 is returned.
  if (!code || sp > 0xFF || sp >= iram.size()) return chain;
  // From SP down: the high byte of a return address lies above its low byte.
  for (unsigned hi = sp; hi >= stack_start + 1 && hi >= 1;) {
    const unsigned ret = static_cast<unsigned>(iram[hi]) << 8 | iram[hi - 1];
    const long call = CallBefore(ret, code);
    if (call < 0) {
      // One byte, not two: a single saved register shifts the pairs' alignment.
      --hi;
      continue;
    }
    CallFrame f;
    f.pc = ret;
    f.call = static_cast<unsigned>(call);
    f.slot = static_cast<int>(hi);
    chain.push_back(describe(f));
    // hi is unsigned, so 1 - 2 would wrap and index far outside iram.
    if (hi < 2) break;
    hi -= 2;
  }
  return chain;
}
