// The message pane: the output of the tools, live and line by line, in a read-only text
// display. Standard error in its own colour, message places underlined; a click on a
// place (or Enter on the selected line) hands the place to `on_place`; next and previous
// place for F8 and Shift+F8; an outcome line at the end. Keeps only the newest kMaxLines
// lines and says how many earlier ones were left out.
//
// Fed from a ToolRunner:
//   runner.on_step     = [&](size_t, const RunStep& s) { pane->Step(s); };
//   runner.on_line     = [&](RunStream st, const std::string& l) { pane->Line(st, l); };
//   runner.on_step_end = [&](size_t, const RunResult& r) { pane->StepEnd(r); };
//   runner.on_end      = [&](const RunResult& r) { pane->Finish(r); ... };
#pragma once
#include <FL/Fl_Flex.H>

#include <functional>
#include <string>
#include <vector>

#include "services/toolrunner.h"
#include "core/toolmsg.h"

class Fl_Box;
class Fl_Button;
class Fl_Text_Buffer;
class Fl_Text_Display;
class MsgView;

// A column: the head with the run's title and "Abbrechen", under it the display.
class MsgPane : public Fl_Flex {
 public:
  static constexpr size_t kMaxLines = 10000;
  // The head and two lines of text.
  static constexpr int kMinHeight = 64;
  static constexpr size_t kMaxPlaces = 10000;

  // Style letters of the pane's style buffer.
  enum : char {
    ST_OUT = 'A',        // standard output
    ST_ERR = 'B',        // standard error
    ST_OUT_PLACE = 'C',  // a place on standard output (underlined)
    ST_ERR_PLACE = 'D',  // a place on standard error (underlined)
    ST_COMMAND = 'E',    // a step's command line
    ST_DONE = 'F',       // outcome: success
    ST_FAULT = 'G',      // outcome: failure, faults in words
    ST_NOTE = 'H',       // the pane's own notes
  };

  MsgPane(int X, int Y, int W, int H);
  ~MsgPane() override;

  // A new run: clears the pane and its places. `title` goes into the pane's head line,
  // `folder` is where the tools run (relative places are taken against it).
  void Begin(const std::string& title, const std::string& folder);
  // A step begins: its command line, with the copies of its streams as redirections.
  void Step(const RunStep& step);
  // One line the tool wrote.
  void Line(RunStream stream, const std::string& text);
  // A step ended: says in words why it could not start or what signal ended it.
  void StepEnd(const RunResult& r);
  // The run ended: "Fertig", "Fehler (Status N)", "Abgebrochen" with the time taken, and
  // whether the tool printed nothing. Shows everything at once and greys the button.
  void Finish(const RunResult& r);
  // A line of the program's own.
  void Note(const std::string& text);
  // Puts lines not yet shown into the display now (otherwise after a short delay, so that
  // a burst of output costs one display update instead of one per line).
  void Flush();

  // Places in the order of the output (at most kMaxPlaces, the first ones).
  size_t PlaceCount() const { return places_.size(); }
  const MsgPlace& Place(size_t i) const { return places_[i]; }
  // Index of the place last gone to, -1 for none.
  int CurrentPlace() const { return current_place_; }
  // Goes to the next (previous) place after (before) the selected line, with wrap-around:
  // selects its line, scrolls it into view and calls on_place. False without places.
  bool NextPlace();
  bool PrevPlace();
  // Selects line `line` of the display (from 0); calls on_place when it shows a place.
  void ActivateLine(int line);
  std::function<void(const MsgPlace&)> on_place;

  // "Abbrechen": its callback is set by the owner; active while a tool runs. Escape
  // inside the pane presses it. It never takes the keyboard from the editor.
  Fl_Button* StopButton() const { return stop_; }
  void SetRunning(bool running);

  Fl_Text_Display* Display() const;
  Fl_Text_Buffer* TextBuffer() const { return text_; }
  Fl_Text_Buffer* StyleBuffer() const { return style_; }
  // Lines of this run no longer shown.
  size_t Dropped() const { return next_seq_ - pending_lines_ - shown_lines_; }
  // Text of display line `line` (from 0), without its line end.
  std::string LineText(int line) const;

 private:
  friend class MsgView;
  void Add(const std::string& text, char style);
  void TrimPending(size_t keep);
  void SetHeader();
  // Display line of a line number of the run, -1 when it is not shown.
  int DisplayLine(size_t seq) const;
  size_t SeqOfLine(int line) const;
  void SelectLine(int line);
  void GoTo(size_t place);
  static void FlushCb(void* self);

  MsgView* view_ = nullptr;
  Fl_Text_Buffer* text_ = nullptr;
  Fl_Text_Buffer* style_ = nullptr;
  Fl_Box* title_ = nullptr;
  Fl_Button* stop_ = nullptr;
  std::string title_text_;

  std::string folder_;
  MsgScanner scanner_;

  // Lines waiting for the display, each ending in '\n', with their styles.
  std::string pending_text_;
  std::string pending_style_;
  size_t pending_lines_ = 0;
  bool flush_due_ = false;
  // Lines of the run so far (the next line's number) and lines in the display.
  size_t next_seq_ = 0;
  size_t shown_lines_ = 0;
  bool header_ = false;  // the display's first line says how many lines were left out

  std::vector<MsgPlace> places_;
  std::vector<size_t> place_seq_;  // line number of each place, ascending
  int current_place_ = -1;
  long cursor_seq_ = -1;  // line the navigation starts from
};
