/*
 * Reads Intel-HEX text record by record and gathers the data bytes into a sparse image of code
 * memory. CheckIntelHex tests a record's form, length and checksum before it looks at the type, so
 * only bytes of records that passed reach CodeImage::Put. Put keeps the runs sorted and apart,
 * which lets Put and At find an address by binary search. A bad record ends the reading, and what
 * earlier records stored stays in the result beside the error.
 */
#include "core/intelhex.h"

#include <algorithm>

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every byte gets its own search, because inserting or erasing a run invalidates the iterators. As
// runs neither overlap nor touch, only the one before `it` can hold `a` or end there.
void CodeImage::Put(unsigned addr, const unsigned char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned a = addr + static_cast<unsigned>(i);
    // The run that holds or ends right before `a`, else a new one.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), a,
                               [](unsigned x, const Run& r) { return x < r.begin; });
    if (it != runs_.begin() && a < std::prev(it)->end()) {
      std::prev(it)->bytes[a - std::prev(it)->begin] = data[i];
      continue;
    }
    if (it != runs_.begin() && a == std::prev(it)->end()) {
      // With runs at 0 to 2 and 4 to 5, a byte at 3 moves the first run's end to 4, where the
      // second begins, and one run from 0 to 5 remains.
      Run& r = *std::prev(it);
      r.bytes.push_back(data[i]);
      // The run now touches the next one: they become one.
      if (it != runs_.end() && it->begin == r.end()) {
        r.bytes.insert(r.bytes.end(), it->bytes.begin(), it->bytes.end());
        runs_.erase(it);
      }
      continue;
    }
    // The run before, if there is one, ends below `a` here, so growing the next run downwards
    // cannot make the two touch.
    if (it != runs_.end() && it->begin == a + 1) {
      it->bytes.insert(it->bytes.begin(), data[i]);
      it->begin = a;
      continue;
    }
    Run r;
    r.begin = a;
    r.bytes.push_back(data[i]);
    runs_.insert(it, std::move(r));
  }
}

int CodeImage::At(unsigned addr) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), addr,
                             [](unsigned x, const Run& r) { return x < r.begin; });
  // Every run begins above `addr`, or there is none; stepping back from begin() would be invalid.
  if (it == runs_.begin()) return -1;
  --it;
  return addr < it->end() ? it->bytes[addr - it->begin] : -1;
}

namespace {

std::string AtLine(const char* what, int line) {
  return std::string(what) + " in Zeile " + std::to_string(line);
}

}  // namespace

HexCheck CheckIntelHex(const std::string& text) {
  HexCheck r;
  bool any_data = false;
  int line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    // For a last line without '\n' this lies one past the text's size, which still ends the loop.
    pos = eol + 1;
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty()) continue;
    // A ':' and the ten digits of a record without data make 11 characters, so rec[0] to rec[3]
    // exist further down.
    if (line[0] != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0) {
      r.error = AtLine("kein Intel-HEX-Satz", line_no);
      return r;
    }
    std::vector<unsigned char> rec;
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
      int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
      if (hi < 0 || lo < 0) {
        r.error = AtLine("kein Intel-HEX-Satz", line_no);
        return r;
      }
      rec.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    const size_t count = rec[0];
    // Besides the data there are five bytes: the count, two of address, the type and the checksum.
    if (rec.size() != count + 5) {
      r.error = AtLine("falsche Satzlänge", line_no);
      return r;
    }
    // The checksum byte brings the sum of the whole record to a multiple of 256:
    // ":03000000020006F5" adds up to 0x100.
    unsigned sum = 0;
    for (unsigned char b : rec) sum += b;
    if ((sum & 0xFF) != 0) {
      r.error = AtLine("Prüfsummenfehler", line_no);
      return r;
    }
    const int type = rec[3];
    if (type == 1) break;
    // Data records with a count of 0 and types 2 to 5 store nothing, so an image of these alone
    // ends with the error for missing code.
    if (type == 0 && count > 0) {
      if (!any_data) {
        // First in the order of the text, which need not be the lowest address.
        r.first_address = (unsigned(rec[1]) << 8) | rec[2];
        r.first_data.assign(rec.begin() + 4, rec.begin() + 4 + count);
        any_data = true;
      }
      // A byte that a later record overwrites is counted again, so this can exceed the bytes held
      // in `code`.
      r.bytes += count;
      r.code.Put((unsigned(rec[1]) << 8) | rec[2], rec.data() + 4, count);
    } else if (type > 5) {
      r.error = AtLine("unbekannter Satztyp", line_no);
      return r;
    }
  }
  if (!any_data) r.error = "das Abbild enthält keinen Code";
  return r;
}
