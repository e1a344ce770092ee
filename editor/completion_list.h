// The completion list (Ctrl+Space): below the cursor, the words that begin with what was
// typed before it (core/completion: the document's labels and variables first, then the
// keywords in the case the file kind needs). Typing goes on filtering it; Up, Down and
// the page keys move the selection, Enter or Tab (or a click) puts the selected word in
// place of what was typed, Escape closes it, and so does anything that leaves the word.
// The keyboard stays in the editor throughout.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/completion.h"
#include "core/symbols.h"
#include "editor/editor_part.h"

class Popup;

class CompletionList : public EditorPart {
 public:
  // Rows the list shows at most; more scroll.
  static constexpr int kRows = 10;

  CompletionList();
  ~CompletionList() override;
  CompletionList(const CompletionList&) = delete;
  CompletionList& operator=(const CompletionList&) = delete;

  // Opens the list for the word before the cursor of `e`; false (and no list) when no
  // word fits.
  bool Open(MyEdi& e);
  void Close();
  bool Showing() const;

  // What it offers now, and the selected row (from 0).
  const std::vector<Completion>& Offered() const { return offered_; }
  int Selected() const { return selected_; }
  // What was typed so far (the words begin with it).
  const std::string& Typed() const { return typed_; }
  // Moves the selection by `rows` (the page keys by a page), within the list.
  void Move(int rows);
  // Puts row `row` (the selected one by default) in place of what was typed and closes.
  void Take(int row = -1);
  // German names of the kinds, as the list shows them beside the words.
  static const char* KindName(Completion::Kind k);
  Popup* window() const { return window_.get(); }

  // EditorPart: the list's keys while it shows; after every other key it filters again.
  bool Handle(MyEdi& e, int event) override;
  void After(MyEdi& e, int event) override;

 private:
  // Filters for the text between the word's start and the cursor; closes when the cursor
  // left the word or nothing fits.
  void Refilter();
  void Place();

  MyEdi* editor_ = nullptr;  // while the list shows
  int start_ = 0;            // where the typed word begins
  SourceLang lang_ = SourceLang::Asm;
  std::vector<Symbol> labels_, variables_;
  std::string typed_;
  std::vector<Completion> offered_;
  int selected_ = 0;
  std::unique_ptr<Popup> window_;
};
