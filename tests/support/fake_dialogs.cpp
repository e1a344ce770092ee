/*
 * Plays the user for code that opens dialogs. Each dialog is first recorded in `shown`, then takes
 * its answer from the front of the queue for its kind, so a test queues answers beforehand in the
 * order the dialogs will come. An answer is used once, and an empty queue gives a default instead
 * of waiting.
 */
#include "support/fake_dialogs.h"

#include <sys/stat.h>

#include "commands/file_commands.h"
#include "support/gui.h"

MyEdi* FakeDialogs::OpenFile(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  // Goes behind paths still queued, so an older one left there would be taken first.
  files.push_back(path);
  cb_Oeffnen(nullptr, nullptr);
  return Active();
}

std::vector<std::string> FakeDialogs::Texts(const std::string& kind) const {
  std::vector<std::string> v;
  for (const ShownDialog& d : shown)
    if (d.kind == kind) v.push_back(d.text);
  return v;
}

void FakeDialogs::message(const char* text) { shown.push_back({"message", text, ""}); }

void FakeDialogs::alert(const char* text) { shown.push_back({"alert", text, ""}); }

void FakeDialogs::help(const char* title, const char* text) { shown.push_back({"help", text, title}); }

int FakeDialogs::choice(const char* text, const char* b0, const char* b1, const char* b2) {
  // The third bar appears only with a third button, so two buttons give "Nein|Ja".
  std::string buttons = std::string(b0 ? b0 : "") + "|" + (b1 ? b1 : "") + (b2 ? std::string("|") + b2 : "");
  shown.push_back({"choice", text, buttons});
  if (choices.empty()) return 0;
  int r = choices.front();
  choices.pop_front();
  return r;
}

const char* FakeDialogs::input(const char* label, const char* deflt) {
  shown.push_back({"input", label, deflt ? deflt : ""});
  if (inputs.empty()) return nullptr;
  const char* r = inputs.front();
  inputs.pop_front();
  // A queued null has already been popped here, so a cancel uses up one entry.
  if (!r) return nullptr;
  // The member copy keeps the returned pointer valid until the next answered input replaces it.
  input_text_ = r;
  return input_text_.c_str();
}

const char* FakeDialogs::input_offers(const char* label, const char* deflt, const char* offers_label,
                                      const std::vector<DlgOffer>& offers) {
  // The parameters hide the members of the same names, hence `this->`.
  this->offers_label = offers_label ? offers_label : "";
  this->offers.clear();
  for (const DlgOffer& o : offers) this->offers.push_back(o.label + "|" + o.text);
  return input(label, deflt);
}

std::vector<std::string> FakeDialogs::OfferTexts() const {
  std::vector<std::string> texts;
  // Cuts at the first bar, so a text may contain bars but a label may not: "a|b|c" gives "b|c".
  for (const std::string& o : offers) texts.push_back(o.substr(o.find('|') + 1));
  return texts;
}

int FakeDialogs::choose_file(const char* title, int type, std::string& path) {
  const bool confirm = (type & DLG_SAVE_FILE) && (type & DLG_CONFIRM_REPLACE);
  shown.push_back({"file", title, !(type & DLG_SAVE_FILE) ? "open" : confirm ? "save+confirm" : "save"});
  // 1 means cancelled and leaves `path` untouched; 0 means chosen.
  if (files.empty()) return 1;
  std::string f = files.front();
  files.pop_front();
  if (f.empty()) return 1;
  // Like the toolkit's chooser: only an existing regular file is asked about.
  struct stat st;
  if (confirm && stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    shown.push_back({"replace", f, ""});
    // Without a queued answer the replacement is refused, so a test must push true to overwrite a
    // file.
    bool yes = !replace.empty() && replace.front();
    if (!replace.empty()) replace.pop_front();
    if (!yes) return 1;
  }
  path = f;
  return 0;
}

int FakeDialogs::popup(const std::vector<PopupItem>& items) {
  std::string text;
  for (const PopupItem& it : items) text += (text.empty() ? "" : "|") + (it.active ? it.label : "[" + it.label + "]");
  shown.push_back({"popup", text, ""});
  if (popups.empty()) return -1;
  // The index is returned unchecked, even for an inactive item or one past the end.
  const int r = popups.front();
  popups.pop_front();
  return r;
}
