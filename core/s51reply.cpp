#include "core/s51reply.h"

#include <algorithm>

#include <cstdlib>
#include <sstream>

const PswFlag kPswFlags[8] = {{"CY", 7}, {"AC", 6}, {"F0", 5}, {"RS1", 4},
                              {"RS0", 3}, {"OV", 2}, {"F1", 1}, {"P", 0}};

bool CpuState::operator==(const CpuState& o) const {
  for (int i = 0; i < 8; ++i)
    if (r[i] != o.r[i]) return false;
  for (int i = 0; i < 4; ++i)
    if (port[i] != o.port[i]) return false;
  return pc == o.pc && a == o.a && b == o.b && psw == o.psw && sp == o.sp && dptr == o.dptr &&
         clocks == o.clocks;
}

void ReplySplitter::Feed(const char* data, size_t n) {
  // What was taken goes once it is the larger part, so that many short answers in one
  // piece cost no more than their length.
  if (start_ > 0 && start_ >= buf_.size() / 2) {
    buf_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
  }
  buf_.append(data, n);
}

bool ReplySplitter::Next(std::string* reply) {
  // Each byte is looked at once, however slowly an answer arrives.
  const size_t nul = buf_.find('\0', std::max(scanned_, start_));
  if (nul == std::string::npos) {
    scanned_ = buf_.size();
    return false;
  }
  *reply = buf_.substr(start_, nul - start_);
  start_ = scanned_ = nul + 1;
  return true;
}

std::string DropEcho(const std::string& reply, const std::string& command) {
  size_t eol = reply.find('\n');
  std::string first = reply.substr(0, eol);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first != command) return reply;
  return eol == std::string::npos ? std::string() : reply.substr(eol + 1);
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

// A hexadecimal number, with or without "0x"; false unless the whole word is one.
bool Hex(const std::string& word, unsigned long long* v) {
  std::string d = word;
  if (d.size() > 2 && d[0] == '0' && (d[1] == 'x' || d[1] == 'X')) d = d.substr(2);
  if (d.empty() || d.size() > 16) return false;
  char* end = nullptr;
  *v = strtoull(d.c_str(), &end, 16);
  return *end == 0;
}

bool HexUnsigned(const std::string& word, unsigned* v) {
  unsigned long long x = 0;
  if (!Hex(word, &x) || x > 0xFFFFFFFFull) return false;
  *v = static_cast<unsigned>(x);
  return true;
}

// The word that follows `key` in `line` (key found where it starts a word).
bool After(const std::string& line, const std::string& key, unsigned* v) {
  size_t at = 0;
  while ((at = line.find(key, at)) != std::string::npos) {
    if (at == 0 || line[at - 1] == ' ') {
      std::vector<std::string> w = Words(line.substr(at + key.size()));
      return !w.empty() && HexUnsigned(w[0], v);
    }
    at += key.size();
  }
  return false;
}

}  // namespace

bool ParseRegisters(const std::string& reply, CpuState* s) {
  const std::vector<std::string> lines = Lines(reply);
  CpuState t = *s;
  bool regs = false, acc = false, b = false, psw = false, sp = false, dptr = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (Words(l) == std::vector<std::string>{"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"} &&
        i + 1 < lines.size()) {
      std::vector<std::string> v = Words(lines[i + 1]);
      regs = v.size() == 8;
      for (int k = 0; regs && k < 8; ++k) regs = HexUnsigned(v[k], &t.r[k]) && t.r[k] <= 0xFF;
    }
    acc = acc || After(l, "ACC=", &t.a);
    b = b || After(l, "B=", &t.b);
    psw = psw || After(l, "PSW=", &t.psw);
    if (l.compare(0, 3, "SP ") == 0 && Words(l).size() > 1) sp = HexUnsigned(Words(l)[1], &t.sp);
    dptr = dptr || After(l, "DPTR=", &t.dptr);
  }
  if (!(regs && acc && b && psw && sp && dptr)) return false;
  *s = t;
  return true;
}

bool ParsePorts(const std::string& reply, CpuState* s) {
  static const unsigned kAddr[4] = {0x80, 0x90, 0xA0, 0xB0};
  CpuState t = *s;
  int found = 0;
  for (const std::string& l : Lines(reply)) {
    // "0x90 P1:                  0b11111111 0xff '.' 255 ( -1)"
    std::vector<std::string> w = Words(l);
    unsigned addr = 0;
    if (w.size() < 3 || !HexUnsigned(w[0], &addr) || w[0].compare(0, 2, "0x") != 0) continue;
    for (int p = 0; p < 4; ++p) {
      if (addr != kAddr[p]) continue;
      for (size_t k = 1; k < w.size(); ++k)
        if (w[k].compare(0, 2, "0x") == 0 && HexUnsigned(w[k], &t.port[p])) {
          found |= 1 << p;
          break;
        }
    }
  }
  if (found != 0xF) return false;
  *s = t;
  return true;
}

bool ParseStatus(const std::string& reply, CpuState* s) {
  CpuState t = *s;
  bool pc = false, clocks = false;
  for (const std::string& l : Lines(reply)) {
    // "CPU state= OK PC= 0x000032 frequency= 11059200 HZ"
    if (l.compare(0, 10, "CPU state=") == 0) pc = After(l, "PC=", &t.pc);
    // "Total time since last reset= 0.000003255208333 sec (36 clks)"
    if (l.compare(0, 16, "Total time since") == 0) {
      size_t open = l.rfind('('), close = l.find(" clks)", open == std::string::npos ? 0 : open);
      if (open != std::string::npos && close != std::string::npos) {
        std::string n = l.substr(open + 1, close - open - 1);
        char* end = nullptr;
        t.clocks = strtoull(n.c_str(), &end, 10);
        clocks = !n.empty() && *end == 0;
      }
    }
  }
  if (!(pc && clocks)) return false;
  *s = t;
  return true;
}

StopReport ParseStop(const std::string& reply) {
  StopReport r;
  for (const std::string& l : Lines(reply)) {
    // "Host usage: 0.000033 sec, rate=0.131916": the time the simulation took.
    if (l.compare(0, 12, "Host usage: ") == 0) {
      char* end = nullptr;
      double v = strtod(l.c_str() + 12, &end);
      if (end != l.c_str() + 12) r.host_seconds = v;
    }
    // "Stop at 0x000034: (104) Breakpoint"
    if (l.compare(0, 8, "Stop at ") != 0) continue;
    size_t colon = l.find(':', 8), open = l.find('(', 8), close = l.find(')', 8);
    if (colon == std::string::npos || open == std::string::npos || close == std::string::npos ||
        close < open)
      continue;
    unsigned pc = 0;
    if (!HexUnsigned(l.substr(8, colon - 8), &pc)) continue;
    r.found = true;
    r.pc = pc;
    // A code no stop has (out of range, not a number) stops the run as an unknown stop.
    const std::string code = l.substr(open + 1, close - open - 1);
    char* end = nullptr;
    const long c = strtol(code.c_str(), &end, 10);
    r.code = end != code.c_str() && c >= 0 && c <= 9999 ? static_cast<int>(c) : -1;
    size_t text = l.find_first_not_of(' ', close + 1);
    r.reason = text == std::string::npos ? "" : l.substr(text);
  }
  return r;
}

std::vector<int> ParseCodeBytes(const std::string& reply, size_t count) {
  std::vector<int> bytes;
  for (const std::string& l : Lines(reply)) {
    // "0x0030 b2 90 7f 0a df fe 80 f8 ........": the character column after the bytes
    // may itself look like hex digits, so no more than `count` words are read.
    std::vector<std::string> w = Words(l);
    if (w.empty() || w[0].compare(0, 2, "0x") != 0) continue;
    for (size_t k = 1; k < w.size() && bytes.size() < count; ++k) {
      unsigned v = 0;
      if (w[k].size() != 2 || !HexUnsigned(w[k], &v)) break;
      bytes.push_back(static_cast<int>(v));
    }
  }
  return bytes;
}
