// The output of one tool run as the message pane shows it, line by line, and the places
// its lines point at: each step's command line, the tool's lines, faults and the outcome
// in words. A tool's line is drawn by what it says (an error, a warning, a tool's "OK"),
// whatever stream it came on. The places belong to the run: the pane only shows the
// lines, and going to the next or previous place (F8, Shift+F8) starts from the line the
// user selected, or from the run's first real error after a failure.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/toolmsg.h"
#include "services/toolrunner.h"

class RunLog {
 public:
  // What a line is, as the style letter the pane draws it with.
  enum Kind : char {
    kPlain = 'A',         // a tool's ordinary line
    kError = 'B',         // a tool's error without a place
    kPlace = 'C',         // a place that is neither error nor warning (underlined)
    kErrorPlace = 'D',    // an error's place (underlined)
    kCommand = 'E',       // a step's command line
    kDone = 'F',          // outcome: success
    kFault = 'G',         // outcome: failure, faults in words
    kNote = 'H',          // the program's own notes
    kWarning = 'I',       // a tool's warning without a place
    kWarningPlace = 'J',  // a warning's place (underlined)
    kOk = 'K',            // a tool's own word that it succeeded ("packihx: ... OK.")
  };
  struct Line {
    std::string text;
    Kind kind;
  };
  // Places kept of one run (the first ones).
  static constexpr size_t kMaxPlaces = 10000;

  // A new run: no lines, no places. `folder` is where the tools run (relative places
  // are taken against it).
  void Begin(const std::string& folder);
  // The lines each event of the run adds, in order; every line counts (Lines()).
  // A step begins: its command line, with the copies of its streams as redirections.
  std::vector<Line> Step(const RunStep& step);
  // One line the tool wrote: what kind of line it is (a place is kept). The stream does
  // not decide it.
  Kind Add(RunStream stream, const std::string& text);
  // A step ended: why it could not start or what signal ended it, in words.
  std::vector<Line> StepEnd(const RunResult& r);
  // The run ended: "Fertig", "Fehler (Status N)", "Abgebrochen" with the time taken, and
  // whether the tool printed nothing. A run whose steps all succeeded still fails with
  // `failure` given: "Fehler (<failure>)".
  std::vector<Line> Finish(const RunResult& r, const std::string& failure = "");
  // A line of the program's own (a fault counts as an error of the run).
  Line Note(const std::string& text, Kind kind);

  // The line of the run's first error that does not only follow from an earlier one (a
  // linker that misses the .rel of a failed compile); the first such follow-up when
  // there is nothing else; -1 without errors. Faults in words count as errors.
  long FirstError() const { return first_real_ >= 0 ? first_real_ : first_follow_; }

  // Lines of the run so far: the next line's number.
  size_t Lines() const { return lines_; }
  // Places in the order of the output, and the line that shows each.
  size_t PlaceCount() const { return places_.size(); }
  const MsgPlace& Place(size_t i) const { return places_[i]; }
  size_t PlaceLine(size_t i) const { return place_line_[i]; }

  // The user selected line `line`: F8 and Shift+F8 go on from there. A line that is
  // `chosen` (clicked, Enter) and shows a place makes it the current place; returns its
  // index, else -1.
  int SelectLine(size_t line, bool chosen);
  // F8 goes on to the first place at or after line `line`.
  void StartAt(size_t line) { selected_ = static_cast<long>(line) - 1; }
  // The place after (before) the selected line, with wrap-around, becomes the current
  // one and its line the selected one; -1 without places.
  int NextPlace();
  int PrevPlace();
  // Index of the place last gone to, -1 for none.
  int CurrentPlace() const { return current_; }

 private:
  Line Counted(std::string text, Kind kind);
  Line Fault(std::string text);
  int GoTo(size_t place);

  MsgScanner scanner_;
  std::string folder_;
  size_t lines_ = 0;
  std::vector<MsgPlace> places_;
  std::vector<size_t> place_line_;  // ascending
  int current_ = -1;
  long selected_ = -1;  // the line navigation starts from; -1: before the first
  long first_real_ = -1;
  long first_follow_ = -1;
};
