// Answers the program's dialogs in tests and records every text shown.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "editor/dialogs.h"

class MyEdi;

struct ShownDialog {
  std::string kind;  // "message", "alert", "choice", "input", "file", "help"
  std::string text;  // formatted text, input label, chooser title or help text
  std::string extra; // buttons of a choice ("Nein|Ja"), default of an input, chooser type
                     // ("open", "save", "save+confirm"), title of a help text
};

class FakeDialogs : public DialogBackend {
 public:
  FakeDialogs() : before_(dlg_set_backend(this)) {}
  ~FakeDialogs() override { dlg_set_backend(before_); }

  std::vector<ShownDialog> shown;
  std::deque<int> choices;                // answers to choice(); default 0
  std::deque<const char*> inputs;         // answers to input(); null cancels; default cancel
  std::deque<std::string> files;          // chosen paths; "" cancels; default cancel
  // Answers to the chooser's own question when a save chooser that was told to confirm
  // is given an existing file (recorded as kind "replace" with the path); default: no,
  // which cancels the chooser as the toolkit's chooser does.
  std::deque<bool> replace;
  // Answers to pop-up menus (recorded as kind "popup" with the items joined by "|", an
  // inactive one in brackets): the index chosen; default -1, none.
  std::deque<int> popups;

  // Writes `text` to `path` and opens it with "&Oeffnen..." as a user would; returns
  // the new active document.
  MyEdi* OpenFile(const std::string& path, const std::string& text);

  // Texts of all dialogs of one kind, in order.
  std::vector<std::string> Texts(const std::string& kind) const;

  void message(const char* text) override;
  void alert(const char* text) override;
  int choice(const char* text, const char* b0, const char* b1, const char* b2) override;
  const char* input(const char* label, const char* deflt) override;
  // Recorded as kind "input", answered from `inputs` as input() is.
  const char* input_offers(const char* label, const char* deflt, const char* offers_label,
                           const std::vector<DlgOffer>& offers) override;
  // The last input with offers (dlg_input_offers): the label before its list, and each
  // offer's label and text as "label|text".
  std::string offers_label;
  std::vector<std::string> offers;
  // Only the texts of those offers.
  std::vector<std::string> OfferTexts() const;
  int choose_file(const char* title, int type, std::string& path) override;
  int popup(const std::vector<PopupItem>& items) override;
  void help(const char* title, const char* text) override;

 private:
  DialogBackend* before_;  // the backend that answered before this one
  std::string input_text_;
};
