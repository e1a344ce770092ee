// New, Open, Close, Save, Save as and Quit.
#include <FL/Fl.H>
#include <FL/filename.H>

#include <cstdlib>
#include <cstring>
#include <string>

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

// Offers to save a modified document. False when the user wanted it saved and that
// did not happen: the caller must not go on and lose the text.
bool PromptSave(MyEdi* e) {
  if (!e->GetFlag(EF_MODIFIED)) return true;
  int answer = dlg_choice("%s\n\nDatei geändert! Jetzt speichern?", "Nein", "Ja", nullptr, e->FPath);
  if (answer != 1) return true;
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

// Tells the user why `path` is not opened; false when it is read and can be.
static bool RefuseOpen(ReadResult r, const char* path) {
  switch (r) {
    case READ_OK: return false;
    case READ_MISSING: dlg_message("Datei --%s-- gibt es nicht.", path); break;
    case READ_UNREADABLE: dlg_message("Datei --%s-- ist nicht lesbar und wird nicht geöffnet.", path); break;
    case READ_DIRECTORY: dlg_message("--%s-- ist ein Ordner und wird nicht geöffnet.", path); break;
    case READ_NOT_REGULAR: dlg_message("--%s-- ist keine gewöhnliche Datei und wird nicht geöffnet.", path); break;
    case READ_TOO_LARGE: dlg_message("Datei --%s-- ist zu groß und wird nicht geöffnet.", path); break;
    case READ_HAS_NUL: dlg_message("Datei --%s-- enthält Nullbytes und wird nicht geöffnet.", path); break;
    case READ_NO_MEMORY:
      dlg_message("Datei --%s-- passt nicht in den Speicher und wird nicht geöffnet.", path);
      break;
    case READ_FAILED: dlg_message("Datei --%s-- konnte nicht gelesen werden.", path); break;
  }
  return true;
}

MyEdi* OpenDocument(const std::string& path) {
  if (!PathFits(path)) return nullptr;
  // Only a regular file read whole becomes a document: an empty tab under the path of
  // something unread would empty the real file on the next save.
  TextFile file;
  if (RefuseOpen(ReadTextFile(path.c_str(), file), path.c_str())) return nullptr;
  MyEdi* e = NeuEdiTab(fl_filename_name(path.c_str()), path, file);
  if (!e) {
    RefuseOpen(READ_NO_MEMORY, path.c_str());
    return nullptr;
  }
  SetBaseName(e, e->FPath);
  NoteRecentFile(path);
  return e;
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
