// Case-insensitive search: a scan for one character of the needle in either case, and
// a comparison of the whole needle where the scan stops.
#include "core/textsearch.h"

#include <algorithm>
#include <cstring>

#include "core/utf8.h"

namespace {

// Simple case folding as ranges: from `first` to `last`, every `step`-th code point has
// its small letter `delta` away; the others in the range have none. Sorted by `first`.
struct FoldRange {
  unsigned first;
  unsigned last;
  unsigned step;
  int delta;
};
const FoldRange kFold[] = {
    {0x0041, 0x005A, 1, 32}, {0x00C0, 0x00D6, 1, 32}, {0x00D8, 0x00DE, 1, 32},
    {0x0100, 0x012E, 2, 1}, {0x0132, 0x0136, 2, 1}, {0x0139, 0x0147, 2, 1},
    {0x014A, 0x0176, 2, 1}, {0x0178, 0x0178, 1, -121}, {0x0179, 0x017D, 2, 1},
    {0x0181, 0x0181, 1, 210}, {0x0182, 0x0184, 2, 1}, {0x0186, 0x0186, 1, 206},
    {0x0187, 0x0187, 1, 1}, {0x018A, 0x018A, 1, 205}, {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018F, 1, 202}, {0x0190, 0x0190, 1, 203}, {0x0191, 0x0191, 1, 1},
    {0x0193, 0x0193, 1, 205}, {0x0194, 0x0194, 1, 207}, {0x0196, 0x0196, 1, 211},
    {0x0197, 0x0197, 1, 209}, {0x0198, 0x0198, 1, 1}, {0x019C, 0x019C, 1, 211},
    {0x019D, 0x019D, 1, 213}, {0x01A0, 0x01A4, 2, 1}, {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 1, 218}, {0x01AC, 0x01AC, 1, 1}, {0x01AE, 0x01AE, 1, 218},
    {0x01AF, 0x01AF, 1, 1}, {0x01B1, 0x01B2, 1, 217}, {0x01B3, 0x01B5, 2, 1},
    {0x01B7, 0x01B7, 1, 219}, {0x01B8, 0x01B8, 1, 1}, {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 1, 2}, {0x01C7, 0x01C7, 1, 2}, {0x01CA, 0x01CA, 1, 2},
    {0x01CD, 0x01DB, 2, 1}, {0x01DE, 0x01EE, 2, 1}, {0x01F1, 0x01F1, 1, 2},
    {0x01F4, 0x01F4, 1, 1}, {0x01FA, 0x0216, 2, 1}, {0x0386, 0x0386, 1, 38},
    {0x0388, 0x038A, 1, 37}, {0x038C, 0x038C, 1, 64}, {0x038E, 0x038F, 1, 63},
    {0x0391, 0x03A1, 1, 32}, {0x03A3, 0x03AB, 1, 32}, {0x03E2, 0x03EE, 2, 1},
    {0x0401, 0x040C, 1, 80}, {0x040E, 0x040F, 1, 80}, {0x0410, 0x042F, 1, 32},
    {0x0460, 0x0480, 2, 1}, {0x0490, 0x04BE, 2, 1}, {0x04C1, 0x04C3, 2, 1},
    {0x04C7, 0x04C7, 1, 1}, {0x04CB, 0x04CB, 1, 1}, {0x04D0, 0x04EA, 2, 1},
    {0x04EE, 0x04F4, 2, 1}, {0x04F8, 0x04F8, 1, 1}, {0x0531, 0x0556, 1, 48},
    {0x10A0, 0x10C5, 1, 48}, {0x1E00, 0x1E94, 2, 1},
    {0x1E9E, 0x1E9E, 1, 0x00DF - 0x1E9E},  // capital sharp s
    {0x1EA0, 0x1EF8, 2, 1}, {0x1F08, 0x1F0F, 1, -8}, {0x1F18, 0x1F1D, 1, -8},
    {0x1F28, 0x1F2F, 1, -8}, {0x1F38, 0x1F3F, 1, -8}, {0x1F48, 0x1F4D, 1, -8},
    {0x1F59, 0x1F5F, 2, -8}, {0x1F68, 0x1F6F, 1, -8}, {0x1FB8, 0x1FB9, 1, -8},
    {0x1FBA, 0x1FBB, 1, -74}, {0x1FC8, 0x1FCB, 1, -86}, {0x1FD8, 0x1FD9, 1, -8},
    {0x1FDA, 0x1FDB, 1, -100}, {0x1FE8, 0x1FE9, 1, -8}, {0x1FEA, 0x1FEB, 1, -112},
    {0x1FEC, 0x1FEC, 1, -7}, {0x1FF8, 0x1FF9, 1, -128}, {0x1FFA, 0x1FFB, 1, -126},
    {0x2112, 0x2112, 1, 1}, {0x2130, 0x2130, 1, -1}, {0x24B6, 0x24CF, 1, 26},
    {0xFF21, 0xFF3A, 1, 32},
};

// The code point whose small letter is `lower`, other than `lower` itself; 0 for none.
unsigned CapitalOf(unsigned lower) {
  for (const FoldRange& r : kFold) {
    long u = static_cast<long>(lower) - r.delta;
    if (u >= static_cast<long>(r.first) && u <= static_cast<long>(r.last) &&
        (static_cast<unsigned>(u) - r.first) % r.step == 0)
      return static_cast<unsigned>(u);
  }
  return 0;
}

// How often a byte turns up in sources, roughly: the position in this list, most common
// first (letters count for both cases). The scan looks for the needle's rarest byte.
int Commonness(unsigned char b) {
  static const char kByFrequency[] =
      " etaro0insl,1cd\t;xhupm#2_()b.3fg=*4/85769v\"kyw+-<>{}:'[]&|jqz!?%@$\\^~`";
  if (b >= 0x80) return 10;  // the lead byte of a letter beyond ASCII
  if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
  const char* at = strchr(kByFrequency, b);
  if (!b || !at) return 0;
  return static_cast<int>(sizeof kByFrequency) - static_cast<int>(at - kByFrequency);
}

// Whether the bytes at position i of the text are `len` bytes of `s`.
bool EqualAt(const TextSpans& t, size_t i, const char* s, size_t len) {
  if (t.size() - i < len) return false;
  if (i + len <= t.n1) return memcmp(t.p1 + i, s, len) == 0;
  for (size_t k = 0; k < len; ++k)
    if (t.at(i + k) != static_cast<unsigned char>(s[k])) return false;
  return true;
}

// Whether the byte at position i is a character of its own: neither the start nor a
// later byte of a valid UTF-8 sequence.
bool LoneByte(const TextSpans& t, size_t i) {
  auto at = [&t](size_t k) { return t.at(k); };
  unsigned cp;
  if (DecodeUtf8At(at, t.size(), i, &cp) >= 2) return false;
  for (size_t back = 1; back <= 3 && back <= i; ++back)
    if (DecodeUtf8At(at, t.size(), i - back, &cp) > back) return false;
  return true;
}

}  // namespace

unsigned FoldCase(unsigned cp) {
  const FoldRange* end = kFold + sizeof kFold / sizeof kFold[0];
  const FoldRange* r = std::upper_bound(kFold, end, cp, [](unsigned c, const FoldRange& f) { return c < f.first; });
  if (r == kFold) return cp;
  --r;
  if (cp > r->last || (cp - r->first) % r->step != 0) return cp;
  return static_cast<unsigned>(static_cast<int>(cp) + r->delta);
}

NoCaseSearch::NoCaseSearch(std::string_view needle) {
  auto at = [&needle](size_t k) { return static_cast<unsigned char>(needle[k]); };
  for (size_t i = 0; i < needle.size();) {
    Unit u;
    unsigned cp = 0;
    size_t len = DecodeUtf8At(at, needle.size(), i, &cp);
    if (!len) {
      u.count = 1;
      u.len[0] = 1;
      u.bytes[0][0] = needle[i];
      u.lone = true;
      len = 1;
    } else {
      unsigned lower = FoldCase(cp);
      u.len[0] = static_cast<unsigned char>(EncodeUtf8(lower, u.bytes[0]));
      u.count = 1;
      if (unsigned capital = CapitalOf(lower)) {
        u.len[1] = static_cast<unsigned char>(EncodeUtf8(capital, u.bytes[1]));
        u.count = 2;
      }
    }
    units_.push_back(u);
    i += len;
  }

  // The anchors: the rarest first bytes among the characters that start at a fixed
  // distance from the start of every match, that is, all before them have one length.
  struct Candidate {
    size_t offset;
    ByteSet set;
    int common;
  };
  std::vector<Candidate> usable;
  size_t offset = 0;
  for (const Unit& u : units_) {
    unsigned char a = static_cast<unsigned char>(u.bytes[0][0]);
    unsigned char b = static_cast<unsigned char>(u.bytes[u.count - 1][0]);
    usable.push_back({offset, ByteSet::Of(a, b), std::max(Commonness(a), Commonness(b))});
    if (u.len[0] != u.len[u.count - 1]) break;
    offset += u.len[0];
  }
  if (usable.empty()) return;
  std::stable_sort(usable.begin(), usable.end(),
                   [](const Candidate& x, const Candidate& y) { return x.common < y.common; });
  if (usable.size() == 1) {
    anchor_.first = usable[0].set;
    anchor_offset_ = usable[0].offset;
    return;
  }
  // The second anchor: the rarest of the others, not next to the first where there is a
  // choice, since neighbouring letters go together in words ("in", "ov").
  size_t second = 1;
  for (size_t k = 1; k < usable.size(); ++k) {
    const size_t apart = usable[k].offset > usable[0].offset ? usable[k].offset - usable[0].offset
                                                              : usable[0].offset - usable[k].offset;
    if (apart >= 2) {
      second = k;
      break;
    }
  }
  const Candidate& x = usable[0].offset < usable[second].offset ? usable[0] : usable[second];
  const Candidate& y = usable[0].offset < usable[second].offset ? usable[second] : usable[0];
  anchor_.first = x.set;
  anchor_.second = y.set;
  anchor_.distance = y.offset - x.offset;
  anchor_offset_ = x.offset;
}

bool NoCaseSearch::MatchAt(const TextSpans& t, size_t s, TextMatch* m) const {
  size_t i = s;
  for (const Unit& u : units_) {
    int k = 0;
    while (k < u.count && !EqualAt(t, i, u.bytes[k], u.len[k])) ++k;
    if (k == u.count || (u.lone && !LoneByte(t, i))) return false;
    i += u.len[k];
  }
  m->start = s;
  m->end = i;
  return true;
}

bool NoCaseSearch::Forward(const TextSpans& t, size_t from, TextMatch* m) const {
  return Forward(t, from, t.size(), m);
}

bool NoCaseSearch::Forward(const TextSpans& t, size_t from, size_t to, TextMatch* m) const {
  const size_t n = t.size();
  to = std::min(to, n);
  if (units_.empty() || from >= to) return false;
  // Anchors at or beyond `stop` belong to matches that start at or after `to`.
  const size_t stop = std::min(to + anchor_offset_, n);
  size_t a = from + anchor_offset_;
  // First in the piece before the gap, then in the one after it.
  for (const char* piece : {t.p1, t.p2}) {
    const size_t base = piece == t.p1 ? 0 : t.n1;
    const size_t end = piece == t.p1 ? std::min(stop, t.n1) : stop;
    for (; a < end; ++a) {
      a += FindFirstOf(piece + (a - base), end - a, anchor_);
      if (a >= end) break;
      if (MatchAt(t, a - anchor_offset_, m)) return true;
    }
    a = std::max(a, t.n1);
  }
  return false;
}

bool NoCaseSearch::Backward(const TextSpans& t, size_t from, TextMatch* m) const {
  const size_t n = t.size();
  if (units_.empty() || n == 0) return false;
  from = std::min(from, n - 1);
  // Anchors in [lo, hi) belong to matches that start at 0 to `from`.
  const size_t lo = anchor_offset_;
  size_t hi = std::min(from + anchor_offset_ + 1, n);
  for (const char* piece : {t.p2, t.p1}) {
    const size_t base = piece == t.p1 ? 0 : t.n1;
    const size_t low = std::max(lo, base);
    while (hi > low) {
      size_t k = FindLastOf(piece + (low - base), hi - low, anchor_);
      if (k >= hi - low) break;
      hi = low + k;
      if (MatchAt(t, hi - anchor_offset_, m)) return true;
    }
    hi = std::min(hi, t.n1);
  }
  return false;
}

std::vector<TextMatch> NoCaseSearch::All(const TextSpans& t) const {
  std::vector<TextMatch> all;
  TextMatch m;
  for (size_t from = 0; Forward(t, from, &m); from = m.end) all.push_back(m);
  return all;
}
