/*
 * Keeps disassembled rows in a map keyed by start address, in which no two rows overlap, and cuts
 * a code image into the ranges to disassemble. Add upholds that rule as rows arrive, and Around
 * relies on it to walk to the neighbours of an address. DisassemblyPieces touches no stored row.
 */
#include "core/disassembly.h"

#include <algorithm>

void Disassembly::Add(const std::vector<DisasmRow>& rows, bool over) {
  for (const DisasmRow& r : rows) {
    const unsigned end = r.addr + static_cast<unsigned>(r.bytes.size());
    auto it = rows_.lower_bound(r.addr);
    // Looking at the nearest earlier row is enough, since kept rows do not overlap: a 3-byte row
    // at 0x10 ends before 0x13 and so reaches into one at 0x12.
    const bool prev_overlaps =
        it != rows_.begin() && std::prev(it)->first + std::prev(it)->second.bytes.size() > r.addr;
    // The same address with the same bytes is no conflict; such a row is stored again even without
    // `over`.
    const bool next_overlaps = it != rows_.end() && it->first < end &&
                               !(it->first == r.addr && it->second.bytes == r.bytes);
    if (!over && (prev_overlaps || next_overlaps)) continue;
    if (prev_overlaps) rows_.erase(std::prev(it));
    while (it != rows_.end() && it->first < end) it = rows_.erase(it);
    rows_[r.addr] = r;
  }
}

std::vector<const DisasmRow*> Disassembly::Around(unsigned addr, int before, int after) const {
  std::vector<const DisasmRow*> out;
  auto at = rows_.lower_bound(addr);
  auto it = at;
  for (int i = 0; i < before && it != rows_.begin(); ++i) --it;
  for (; it != at; ++it) out.push_back(&it->second);
  if (at == rows_.end() || at->first != addr) return out;
  for (int i = 0; i < after && it != rows_.end(); ++i, ++it) out.push_back(&it->second);
  return out;
}

std::vector<std::pair<unsigned, unsigned>> DisassemblyPieces(const CodeImage& code,
                                                            std::vector<unsigned> starts,
                                                            unsigned min_piece, unsigned max_piece) {
  std::sort(starts.begin(), starts.end());
  std::vector<std::pair<unsigned, unsigned>> pieces;
  // With 0 no piece would advance `first`, and the loop would not end.
  if (max_piece == 0) return pieces;
  for (const CodeImage::Run& run : code.runs()) {
    const unsigned end = run.end();  // one past the run
    for (unsigned first = run.begin; first < end;) {
      // The first known start at least `min_piece` on, within the run and the most.
      unsigned next = std::min(end, first + max_piece);
      // At least 1 on, or a start at `first` itself would give an empty piece. With limits 4 and
      // 16, a run 0..47 and starts 2 and 9 give [0,8], [9,24], [25,40], [41,47].
      auto s = std::lower_bound(starts.begin(), starts.end(), first + std::max(min_piece, 1u));
      if (s != starts.end() && *s < next) next = *s;
      pieces.emplace_back(first, next - 1);
      first = next;
    }
  }
  return pieces;
}
