// New, Open, Close, Save, Save as and Quit.
#include <FL/Fl.H>
#include <FL/filename.H>

#include <cstdlib>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/documents.h"
#include "editor/dialogs.h"
#include "commands/commands.h"
#include "commands/tool_commands.h"
#include "editor/MyEdi.h"
#include "core/textfile.h"
#include "highlight/upkeep.h"

namespace {

// A copy of a buffer's text from the toolkit, released with the object.
class TextCopy {
 public:
  explicit TextCopy(char* t) : t_(t) {}
  ~TextCopy() { free(t_); }
  TextCopy(const TextCopy&) = delete;
  TextCopy& operator=(const TextCopy&) = delete;
  const char* get() const { return t_ ? t_ : ""; }

 private:
  char* t_;
};

// Paths must fit the 256-byte path fields whole: a cut path would later save a
// different file.
bool PathFits(const std::string& path) {
  if (path.size() < sizeof filename) return true;
  dlg_message("Pfad zu lang:\n%s", path.c_str());
  return false;
}

void CopyPath(char* dst, const std::string& src) {
  strncpy(dst, src.c_str(), 255);
  dst[255] = 0;
}

// Asks for a file with the chooser. False when cancelled, failed or too long.
bool ChoosePath(const char* title, int type, std::string& path) {
  if (dlg_choose_file(title, type, path) != 0) {
    dlg_message("Leider nicht!");
    return false;
  }
  return PathFits(path);
}

// Base name: the file name without its extension (cut at the last '.').
void SetBaseName(MyEdi* e, const char* path) {
  strncpy(e->FName, fl_filename_name(path), sizeof e->FName - 1);
  e->FName[sizeof e->FName - 1] = 0;
  char* dot = strrchr(e->FName, '.');
  if (dot) *dot = 0;
}

// Writes the text of `e` to `path` in the encoding its file came in, never leaving less
// than the old file on disk. Reports a failure and returns false; the document stays
// as it was.
bool WriteDocument(MyEdi* e, const char* path) {
  Fl_Text_Buffer* tb = e->buffer();
  TextCopy text(tb->text());
  const char* bytes = text.get();
  size_t n = static_cast<size_t>(tb->length());
  std::string encoded;
  if (e->iEncoding != ENC_UTF8) {
    if (!EncodeText(bytes, n, e->iEncoding, encoded)) {
      dlg_alert("Zeichen in --%s-- nicht darstellbar, Datei nicht gespeichert!", path);
      return false;
    }
    bytes = encoded.data();
    n = encoded.size();
  }
  FileStamp written;
  if (!SaveFileBytes(path, bytes, n, &written)) {
    // A failed in-place write put the old bytes back: the file is as it was, with a new
    // change time that is the editor's own doing.
    if (written.exists && path == std::string(e->FPath)) e->Stamp = written;
    dlg_alert("Datei --%s-- konnte nicht gespeichert werden!", path);
    return false;
  }
  e->Stamp = written;
  return true;
}

void MarkSaved(MyEdi* e) {
  e->SetFlag(EF_MODIFIED, 0);
  if (e == ae) tbs->labelcolor(FL_BLACK);
  tbs->redraw();
}

bool SaveDocumentAs(MyEdi* e) {
  std::string path;
  if (!ChoosePath("Datei speichern", DLG_SAVE_FILE | DLG_CONFIRM_REPLACE, path)) return false;
  if (!WriteDocument(e, path.c_str())) return false;
  NoteRecentFile(path);
  CopyPath(e->FPath, path);
  e->copy_label(fl_filename_name(e->FPath));
  e->bUnnamed = false;
  SetBaseName(e, e->FPath);
  MarkSaved(e);
  DeriveKind(e);
  if (e == ae) Activate(e);  // path, title and label follow the new name
  return true;
}

}  // namespace

// Saves `e` under its path; a document that has no name yet gets one first.
bool SaveDocument(MyEdi* e) {
  if (e->bUnnamed) {
    // Save as works on the active document; show the one that is being named.
    if (e != ae) Activate(e);
    return SaveDocumentAs(e);
  }
  // Another program changed, replaced or deleted the file since it was read or saved.
  if (!SameStamp(StampOf(e->FPath), e->Stamp) &&
      dlg_choice("Datei --%s-- wurde außerhalb des Editors geändert. Trotzdem speichern?", "Nein", "Ja", nullptr,
                 e->FPath) != 1)
    return false;
  if (!WriteDocument(e, e->FPath)) return false;
  NoteRecentFile(e->FPath);
  MarkSaved(e);
  return true;
}

namespace {

// Offers to save a modified document: "Ja" (also Enter), "Nein", or "Abbrechen" (also
// Escape and the dialog's close box), which stops the command that asked. False when the
// caller must not go on: cancelled, or the save the user wanted did not happen.
bool PromptSave(MyEdi* e) {
  if (!e->GetFlag(EF_MODIFIED)) return true;
  int answer = dlg_choice("%s\n\nDatei geändert! Jetzt speichern?", "Abbrechen", "Ja", "Nein", e->FPath);
  if (answer == 0) return false;
  if (answer == 2) return true;
  return SaveDocument(e);
}

}  // namespace

void cb_Neu(Fl_Widget*, void*) {
  // In the active document's folder, or the start directory before there is one.
  std::string dir;
  if (ae) dir = DocFolder(ae);
  else dir = filename;
  std::string path = !dir.empty() || filename[0] == '/' ? dir + "/neu.txt" : "neu.txt";
  if (!PathFits(path)) return;
  TextFile empty;
  MyEdi* e = NeuEdiTab("neu.txt", path, empty);
  if (!e) {
    dlg_message("Zu wenig Speicher für ein neues Dokument.");
    return;
  }
  e->bUnnamed = true;
}

namespace {

// A save that the program did not live through left the old bytes in a kept copy beside
// the file: the user decides what becomes of it. Stale temporary files simply go.
void OfferKeptCopies(const std::string& path) {
  Leftovers left = FindLeftovers(path.c_str());
  for (const std::string& t : left.temps) unlink(t.c_str());
  for (const std::string& copy : left.copies) {
    const int answer =
        dlg_choice("Beim Speichern von --%s-- wurde Quarzwerk unterbrochen; der alte Inhalt liegt noch in "
                   "--%s--.\nDie Kopie öffnen, löschen oder liegen lassen?",
                   "Liegen lassen", "Öffnen", "Löschen", path.c_str(), copy.c_str());
    if (answer == 1) OpenDocument(copy);
    else if (answer == 2 && unlink(copy.c_str()) != 0)
      dlg_alert("Datei --%s-- konnte nicht gelöscht werden.", copy.c_str());
  }
}

// Reads `path` into a new tab; the reason why not otherwise, in `why`.
MyEdi* ReadIntoTab(const std::string& path, std::string* why) {
  if (path.size() >= sizeof filename) {
    *why = "Pfad zu lang:\n" + path;
    return nullptr;
  }
  // Only a regular file read whole becomes a document: an empty tab under the path of
  // something unread would empty the real file on the next save.
  TextFile file;
  ReadResult r = ReadTextFile(path.c_str(), file);
  MyEdi* e = r == READ_OK ? NeuEdiTab(fl_filename_name(path.c_str()), path, file) : nullptr;
  if (!e) {
    *why = ReadRefusal(r == READ_OK ? READ_NO_MEMORY : r, path, "geöffnet");
    return nullptr;
  }
  SetBaseName(e, e->FPath);
  NoteRecentFile(path);
  return e;
}

}  // namespace

MyEdi* OpenDocument(const std::string& path) {
  std::string why;
  MyEdi* e = ReadIntoTab(path, &why);
  if (!e) {
    dlg_message("%s", why.c_str());
    return nullptr;
  }
  OfferKeptCopies(path);
  return e;
}

void OpenDocuments(const std::vector<std::string>& paths) {
  // What could not be opened is told once, in one list, however many files it is.
  const size_t kListed = 15;
  std::vector<std::string> refused;
  for (const std::string& path : paths) {
    std::string why;
    if (ReadIntoTab(path, &why)) OfferKeptCopies(path);
    else refused.push_back(why);
  }
  if (refused.empty()) return;
  std::string text = refused.size() == 1 ? refused[0] : std::to_string(refused.size()) + " Dateien wurden nicht geöffnet:";
  if (refused.size() > 1) {
    for (size_t i = 0; i < refused.size() && i < kListed; ++i) text += "\n" + refused[i];
    if (refused.size() > kListed) text += "\n... und " + std::to_string(refused.size() - kListed) + " weitere.";
  }
  dlg_message("%s", text.c_str());
}

void cb_Oeffnen(Fl_Widget*, void*) {
  std::string path;
  if (!ChoosePath("Datei oeffnen", DLG_OPEN_FILE, path)) return;
  OpenDocument(path);
}

void cb_Schl(Fl_Widget*, void*) {
  MyEdi* e = ae;
  if (e && !PromptSave(e)) return;
  if (!e || !CloseTab(e)) dlg_message("Letzter Tab darf nicht gelöscht werden.");
}

void cb_Speichern(Fl_Widget*, void*) {
  MyEdi* e = ae;
  if (e) SaveDocument(e);
}

void cb_Speichern1(Fl_Widget*, void*) {
  MyEdi* e = ae;
  if (e) SaveDocumentAs(e);
}

void cb_Beenden(Fl_Widget*, void*) {
  if (ToolRunning()) {
    const int stop = dlg_choice("%s läuft noch. Abbrechen und Quarzwerk beenden?",
                                "Weiterlaufen lassen", "Abbrechen und beenden", nullptr,
                                RunningTool().c_str());
    if (stop != 1) return;
    StopTool();
    // The run ends within the grace period; its end is collected before the program goes.
    while (ToolRunning() && Fl::first_window()) Fl::wait(0.05);
  }
  for (int i = 0; i < tbs->children(); ++i) {
    MyEdi* e = static_cast<MyEdi*>(tbs->child(i));
    if (!PromptSave(e)) return;  // a text that could not be saved keeps the program open
  }
  SaveSession();
  Fl::hide_all_windows();
  exit(0);
}
