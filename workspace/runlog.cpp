/*
 * Turns the events of a tool run into numbered, styled lines and an index of the source places
 * among them. Begin clears the state; after it Step, Add, StepEnd, Note and Finish advance one
 * shared counter for every line they yield, so the caller has to show those lines in call order
 * for the numbers to match the pane. Navigation uses two parallel lists, the places and their line
 * numbers, and starts from the selected line.
 */
#include "workspace/runlog.h"

#include <string.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "core/cmdline.h"

namespace {

// A word of a program's argument list, quoted for the shell when it needs it.
std::string ShownWord(const std::string& w) {
  if (w.empty()) return "''";
  // One character outside letters, digits and this set sends the whole word to ShellQuote: "-o"
  // and "x.c" stay bare, "a b" does not. The cast is needed because isalnum is undefined for
  // negative char values, such as UTF-8 bytes.
  for (char c : w)
    if (!isalnum(static_cast<unsigned char>(c)) && !strchr("_./=:+,-@%", c)) return ShellQuote(w);
  return w;
}

// "0,4 s", "12,0 s", "2 min 05 s".
std::string Duration(double seconds) {
  char buf[32];
  if (seconds < 60) {
    snprintf(buf, sizeof buf, "%.1f s", seconds);
    // snprintf follows the locale's decimal sign, so a comma already there is left alone.
    for (char* c = buf; *c; ++c)
      if (*c == '.') *c = ',';
  } else {
    // Rounded before the split, so the seconds never show as 60: 119.6 becomes 120 and prints "2
    // min 00 s".
    long s = static_cast<long>(seconds + 0.5);
    snprintf(buf, sizeof buf, "%ld min %02ld s", s / 60, s % 60);
  }
  return buf;
}

// The reason behind an errno, in words for the common cases.
std::string Reason(int err) {
  switch (err) {
    case ENOENT: return "nicht vorhanden";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOTDIR: return "kein Ordner";
    case EISDIR: return "ist ein Ordner";
    case ENOEXEC: return "kein ausführbares Programm";
    case ENOSPC: return "Datenträger voll";
    case EROFS: return "Datenträger nur lesbar";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case EAGAIN:
    case ENOMEM: return "zu wenig Speicher oder Prozesse";
    default: return strerror(err);
  }
}

// sigabbrev_np gives the name without its prefix ("SEGV") and null for a number it does not know,
// which is then shown as digits.
std::string SignalName(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : std::to_string(sig);
}

// Why a step did not start, in words.
std::string FaultText(const RunResult& r) {
  const std::string what = "\xE2\x80\x9E" + r.what + "\xE2\x80\x9C";  // „...“
  switch (r.fault) {
    case RunFault::Program:
      if (r.code == ENOENT) return "Programm " + what + " nicht gefunden";
      return "Programm " + what + " kann nicht gestartet werden (" + Reason(r.code) + ")";
    case RunFault::Folder:
      return "Ordner " + what + " kann nicht betreten werden (" + Reason(r.code) + ")";
    case RunFault::File:
      // A ready-made explanation wins over the one built from the errno.
      if (!r.problem.empty()) return r.problem;
      return "Datei " + what + " kann nicht geschrieben werden (" + Reason(r.code) + ")";
    default:
      return "Das Programm kann nicht gestartet werden (" + Reason(r.code) + ")";
  }
}

}  // namespace

RunLog::Line RunLog::Counted(std::string text, Kind kind) {
  ++lines_;
  return Line{std::move(text), kind};
}

RunLog::Line RunLog::Fault(std::string text) {
  // Read before Counted raises lines_, as a line's number is the count of lines before it: a fault
  // on the seventh line is stored as 6. Later faults leave it alone.
  if (first_real_ < 0) first_real_ = static_cast<long>(lines_);
  return Counted(std::move(text), kFault);
}

RunLog::Line RunLog::Note(const std::string& text, Kind kind) {
  return kind == kFault ? Fault(text) : Counted(text, kind);
}

void RunLog::Begin(const std::string& folder) {
  folder_ = folder;
  scanner_ = MsgScanner(folder);
  lines_ = 0;
  places_.clear();
  place_line_.clear();
  current_ = -1;
  selected_ = -1;
  first_real_ = -1;
  first_follow_ = -1;
}

std::vector<RunLog::Line> RunLog::Step(const RunStep& step) {
  // Each step gets a new scanner, because steps may run in different folders and relative places
  // depend on the folder; the run's own serves a step that names none.
  scanner_ = MsgScanner(step.folder.empty() ? folder_ : step.folder);
  std::string shown = step.line;
  if (!step.argv.empty()) {
    shown.clear();
    // The argument list, when there is one, replaces step.line entirely.
    for (const std::string& w : step.argv) shown += (shown.empty() ? "" : " ") + ShownWord(w);
  }
  if (!step.out_copy.path.empty())
    shown += (step.out_copy.append ? " 1>> " : " 1> ") + ShellQuote(step.out_copy.path);
  if (!step.err_copy.path.empty())
    shown += (step.err_copy.append ? " 2>> " : " 2> ") + ShellQuote(step.err_copy.path);
  return {Counted("$ " + shown, kCommand)};
}

RunLog::Kind RunLog::Add(RunStream, const std::string& text) {
  MsgLine m = scanner_.Scan(text);
  const MsgKind meaning = MeaningOf(text, m);
  Kind kind = meaning == MsgKind::Error     ? kError
              : meaning == MsgKind::Warning ? kWarning
              : meaning == MsgKind::Ok      ? kOk
                                            : kPlain;
  // Past kMaxPlaces a line keeps its style without a place, so it is not underlined as a target,
  // but an error there still counts below.
  if (m.has_place && places_.size() < kMaxPlaces) {
    // What the words say wins over the form of the place ("?ASlink-Warning-Undefined
    // Global" is an error).
    const MsgKind place_kind =
        meaning == MsgKind::Error || meaning == MsgKind::Warning ? meaning : m.kind;
    places_.push_back(MsgPlace{m.file, m.line, m.column, place_kind, m.also});
    // Both lists grow together, and before lines_ is raised, so this is the current line's number
    // and the list stays ascending, as the binary searches below require.
    place_line_.push_back(lines_);
    kind = place_kind == MsgKind::Error     ? kErrorPlace
           : place_kind == MsgKind::Warning ? kWarningPlace
                                            : kPlace;
  }
  if (meaning == MsgKind::Error) {
    long& first = IsFollowUpError(text) ? first_follow_ : first_real_;
    if (first < 0) first = static_cast<long>(lines_);
  }
  ++lines_;
  return kind;
}

// The two checks are independent, so a step yields zero, one or two lines. A signal that ended a
// stopped run is no fault.
std::vector<RunLog::Line> RunLog::StepEnd(const RunResult& r) {
  std::vector<Line> out;
  if (r.how == RunResult::How::NotStarted && r.fault != RunFault::NoFault)
    out.push_back(Fault(FaultText(r)));
  else if (r.how == RunResult::How::Signalled && !r.stopped)
    out.push_back(Fault("Vom Signal " + SignalName(r.code) + " (" + std::to_string(r.code) + ") beendet"));
  if (!r.copy_error.empty())
    out.push_back(Fault("Datei \xE2\x80\x9E" + r.copy_error + "\xE2\x80\x9C wurde nicht vollständig geschrieben"));
  return out;
}

std::vector<RunLog::Line> RunLog::Finish(const RunResult& r, const std::string& failure) {
  std::vector<Line> out;
  if (r.silent && r.how != RunResult::How::NotStarted && !r.stopped)
    out.push_back(Counted("Das Programm hat nichts ausgegeben.", kNote));
  std::string outcome;
  // Tested first, since a stopped program may also have ended by a signal and would otherwise be
  // reported as failed.
  if (r.stopped) {
    outcome = "Abgebrochen nach " + Duration(r.seconds);
  } else if (r.how == RunResult::How::NotStarted) {
    outcome = "Fehler (nicht gestartet)";
  } else if (r.how == RunResult::How::Signalled) {
    // The caller's failure text is used only with status 0; a nonzero status is reported itself.
    outcome = "Fehler (Signal " + SignalName(r.code) + ") nach " + Duration(r.seconds);
  } else if (r.code == 0 && !failure.empty()) {
    outcome = "Fehler (" + failure + ") nach " + Duration(r.seconds);
  } else if (r.code == 0) {
    outcome = "Fertig nach " + Duration(r.seconds);
  } else {
    outcome = "Fehler (Status " + std::to_string(r.code) + ") nach " + Duration(r.seconds);
    // The shell's own statuses for a command it could not find or run.
    if (r.code == 127) outcome += " \xE2\x80\x93 Programm nicht gefunden";
    if (r.code == 126) outcome += " \xE2\x80\x93 Programm nicht ausführbar";
  }
  // The outcome line itself is no error to be shown first.
  out.push_back(Counted(outcome, r.Ok() && failure.empty() ? kDone : kFault));
  return out;
}

int RunLog::SelectLine(size_t line, bool chosen) {
  selected_ = static_cast<long>(line);
  if (!chosen) return -1;
  auto it = std::lower_bound(place_line_.begin(), place_line_.end(), line);
  if (it == place_line_.end() || *it != line) return -1;
  current_ = static_cast<int>(it - place_line_.begin());
  return current_;
}

// `place` must be a valid index; nothing is checked here.
int RunLog::GoTo(size_t place) {
  current_ = static_cast<int>(place);
  selected_ = static_cast<long>(place_line_[place]);
  return current_;
}

int RunLog::NextPlace() {
  if (places_.empty()) return -1;
  auto it = selected_ < 0 ? place_line_.begin()
                          : std::upper_bound(place_line_.begin(), place_line_.end(),
                                             static_cast<size_t>(selected_));
  return GoTo(it == place_line_.end() ? 0 : static_cast<size_t>(it - place_line_.begin()));
}

int RunLog::PrevPlace() {
  if (places_.empty()) return -1;
  // The last place is the answer with no selection or with nothing before it: with places on 3 and
  // 8, 5 leads to 3, and 3 wraps to 8.
  size_t idx = places_.size() - 1;
  if (selected_ >= 0) {
    auto it = std::lower_bound(place_line_.begin(), place_line_.end(), static_cast<size_t>(selected_));
    if (it != place_line_.begin()) idx = static_cast<size_t>(it - place_line_.begin()) - 1;
  }
  return GoTo(idx);
}
