// The tip under the mouse: when the mouse rests on a word of the text for a moment, a
// small window below it shows what the help knows about the word (an instruction's forms,
// a register's bits, a keyword, a label's definition). Any key, click, scroll or move
// off the word takes it away.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_part.h"
#include "editor/word_help.h"

class Popup;

class WordTip : public EditorPart {
 public:
  // Seconds the mouse must rest on a word.
  static constexpr double kDelay = 0.5;
  // At most this many lines of the help show; the rest is F1's.
  static constexpr size_t kMaxLines = 24;
  // Up to this size the tip also looks for the document's own labels and variables
  // (reading 10 MB for them takes about 80 ms); beyond it F1 does.
  static constexpr int kSymbolsUpTo = 2 << 20;

  WordTip();
  ~WordTip() override;
  WordTip(const WordTip&) = delete;
  WordTip& operator=(const WordTip&) = delete;

  // Shows the tip for the word whose character is at `pos`, as the mouse resting there
  // does; a word without help shows none.
  void ShowFor(MyEdi& e, int pos);
  void Hide();
  bool Showing() const;
  // The word and help the tip shows; its lines as drawn.
  const WordHelp& Shown() const { return shown_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  Popup* window() const { return window_.get(); }

  // EditorPart: the mouse over the text, and everything that takes the tip away.
  bool Handle(MyEdi& e, int event) override;

 private:
  static void Rest(void* self);
  void Cancel();

  MyEdi* editor_ = nullptr;  // where the mouse rests
  int pending_ = -1;         // the character it rests on
  WordHelp shown_;
  std::vector<std::string> lines_;
  std::unique_ptr<Popup> window_;
};
