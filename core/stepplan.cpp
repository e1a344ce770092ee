#include "core/stepplan.h"

#include <algorithm>

namespace {

constexpr int kLcall = 0x12;
constexpr int kAcallMask = 0x1F, kAcall = 0x11;

// The lines steps go by at `pc`: C's source lines where the PC is in a C line, or
// where it is in none but the image has C lines (start-up code, a library function).
bool ByLines(const ImageLines& lines, unsigned pc, SourceLine* at) {
  *at = lines.LineAt(pc);
  if (!at->file.empty()) {
    const SourceMap* m = lines.MapOf(at->file);
    return m && m->by_statement();
  }
  for (const std::string& f : lines.files()) {
    const SourceMap* m = lines.MapOf(f);
    if (m && m->by_statement() && !m->empty()) return true;
  }
  return false;
}

// Every line start of the image but those of the line the PC is on, so that a loop
// within that line runs to its end.
std::vector<unsigned> OtherLineStarts(const ImageLines& lines, const SourceLine& at) {
  std::vector<unsigned> stops = lines.LineStarts();
  if (at.file.empty()) return stops;
  const std::vector<unsigned> own = lines.AddressesOf(at.file, at.line);
  stops.erase(std::remove_if(stops.begin(), stops.end(),
                             [&](unsigned a) { return std::find(own.begin(), own.end(), a) != own.end(); }),
              stops.end());
  return stops;
}

}  // namespace

bool RunGoal::DeepEnough(unsigned now) const {
  switch (depth) {
    case NotDeeper: return now <= sp;
    case Shallower: return now < sp;
    case Any: break;
  }
  return true;
}

int CallLength(unsigned addr, const CodeReader& code) {
  if (!code) return 0;
  const int op = code(addr);
  if (op == kLcall) return 3;
  if (op >= 0 && (op & kAcallMask) == kAcall) return 2;
  return 0;
}

int NextLineWithCode(const ImageLines& lines, const std::string& file, int line) {
  const SourceMap* m = lines.MapOf(file);
  return m ? m->LineWithCodeFrom(line) : 0;
}

bool PlanStep(StepKind kind, const StepContext& c, RunGoal* goal, std::string* refusal) {
  RunGoal g;
  g.sp = c.sp;
  static const ImageLines kNone;
  const ImageLines& lines = c.lines ? *c.lines : kNone;
  SourceLine at;
  const bool by_lines = ByLines(lines, c.pc, &at);
  switch (kind) {
    case StepKind::Into:
      if (by_lines) g.stops = OtherLineStarts(lines, at);
      else g.single = true;
      break;
    case StepKind::Over:
      if (by_lines) {
        g.stops = OtherLineStarts(lines, at);
        // Outside every line (start-up code, a library) the stack is not yet the one of
        // the lines to come: any line will do.
        if (at.file.empty()) break;
        g.depth = RunGoal::NotDeeper;
        // Only the lines of this function, and the place it returns to: the lines of the
        // functions it calls would each stop the run for nothing. Without a return
        // address on the stack any line at this depth or above will do.
        if (c.has_function && c.chain.size() >= 2) {
          g.stops.erase(std::remove_if(g.stops.begin(), g.stops.end(),
                                       [&](unsigned a) { return a < c.function_begin || a > c.function_end; }),
                        g.stops.end());
          g.stops.push_back(c.chain[1].pc);
        }
      } else if (const int n = CallLength(c.pc, c.code)) {
        g.stops = {c.pc + static_cast<unsigned>(n)};
        g.depth = RunGoal::NotDeeper;
      } else {
        g.single = true;
      }
      break;
    case StepKind::Out:
      if (c.chain.size() < 2) {
        *refusal = "R\xC3\xBC" "cksprung geht nicht: auf dem Stapel liegt keine "
                   "R\xC3\xBC" "ckkehradresse eines Aufrufs.";
        return false;
      }
      g.stops = {c.chain[1].pc};
      g.depth = RunGoal::Shallower;
      break;
    case StepKind::ToLine:
      if (c.line_addrs.empty()) {
        *refusal = "In dieser Zeile und danach steht kein Code.";
        return false;
      }
      g.stops = c.line_addrs;
      break;
  }
  std::sort(g.stops.begin(), g.stops.end());
  g.stops.erase(std::unique(g.stops.begin(), g.stops.end()), g.stops.end());
  if (!g.single && g.stops.empty()) {
    *refusal = "Das Programm hat keine Zeile, an der der Schritt enden k\xC3\xB6nnte.";
    return false;
  }
  *goal = std::move(g);
  return true;
}
