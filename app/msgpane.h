// The message pane: the output of the tools, live and line by line, in a read-only text
// display. Each line comes with its kind (RunLog's line kinds are its style letters):
// errors red, warnings brown, a tool's "OK" green, message places underlined, the outcome
// at the end.
// The places themselves belong to the run (workspace/runlog.h): the pane reports the
// line the user selects (a click, Enter, Up, Down) and shows the line it is told to.
// Keeps only the newest kMaxLines lines and says how many earlier ones were left out.
#pragma once
#include <FL/Fl_Flex.H>

#include <functional>
#include <string>

#include "workspace/runlog.h"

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

  // Style letters of the pane's style buffer: the kinds of RunLog's lines.
  enum : char {
    ST_PLAIN = RunLog::kPlain, ST_ERROR = RunLog::kError, ST_PLACE = RunLog::kPlace,
    ST_ERROR_PLACE = RunLog::kErrorPlace, ST_COMMAND = RunLog::kCommand, ST_DONE = RunLog::kDone,
    ST_FAULT = RunLog::kFault, ST_NOTE = RunLog::kNote, ST_WARNING = RunLog::kWarning,
    ST_WARNING_PLACE = RunLog::kWarningPlace, ST_OK = RunLog::kOk,
  };

  // The colour of warnings: brown, as orange is hard to read on white.
  static Fl_Color WarningColour();

  MsgPane(int X, int Y, int W, int H);
  ~MsgPane() override;

  // A new run: clears the pane. `title` goes into the pane's head line.
  void Begin(const std::string& title);
  // The run's next line, of the kind `style` (an ST_ letter).
  void Add(const std::string& text, char style);
  // Puts lines not yet shown into the display now (otherwise after a short delay, so that
  // a burst of output costs one display update instead of one per line).
  void Flush();

  // Selects the run's line `line` (counted from 0 over the whole run) where it is still
  // shown and scrolls it into view; reports nothing.
  void ShowLine(size_t line);
  // Selects display line `line` (from 0) as a click does and reports it chosen.
  void ActivateLine(int line);
  // The user selected the run's line `line`; `chosen` when it was clicked or Enter was
  // pressed on it (rather than moved to with Up or Down). Not for the first line of a
  // pane that left lines out, which is no line of the run.
  std::function<void(size_t line, bool chosen)> on_line;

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
  void TrimPending(size_t keep);
  void SetHeader();
  // Display line of a line number of the run, -1 when it is not shown.
  int DisplayLine(size_t seq) const;
  size_t SeqOfLine(int line) const;
  // Selects display line `line` and reports it to on_line.
  void PickLine(int line, bool chosen);
  void SelectLine(int line);
  static void FlushCb(void* self);

  MsgView* view_ = nullptr;
  Fl_Text_Buffer* text_ = nullptr;
  Fl_Text_Buffer* style_ = nullptr;
  Fl_Box* title_ = nullptr;
  Fl_Button* stop_ = nullptr;
  std::string title_text_;

  // Lines waiting for the display, each ending in '\n', with their styles.
  std::string pending_text_;
  std::string pending_style_;
  size_t pending_lines_ = 0;
  bool flush_due_ = false;
  // Lines of the run so far (the next line's number) and lines in the display.
  size_t next_seq_ = 0;
  size_t shown_lines_ = 0;
  bool header_ = false;  // the display's first line says how many lines were left out
};
