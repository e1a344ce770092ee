#include "workspace/docio.h"

#include <FL/filename.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/textfile.h"
#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/documents.h"
#include "workspace/recent.h"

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

// Base name: the file name without its extension (cut at the last '.').
void SetBaseName(MyEdi* e, const char* path) {
  strncpy(e->FName, fl_filename_name(path), sizeof e->FName - 1);
  e->FName[sizeof e->FName - 1] = 0;
  char* dot = strrchr(e->FName, '.');
  if (dot) *dot = 0;
}

}  // namespace

bool DocumentIO::PathFits(const std::string& path) {
  if (path.size() < Documents::kMaxPath) return true;
  dlg_message("Pfad zu lang:\n%s", path.c_str());
  return false;
}

bool DocumentIO::ChoosePath(const char* title, int type, std::string& path) {
  if (dlg_choose_file(title, type, path) != 0) {
    dlg_message("Leider nicht!");
    return false;
  }
  return PathFits(path);
}

// Writes the text of `e` to `path` in the encoding its file came in, never leaving less
// than the old file on disk. Reports a failure and returns false; the document stays
// as it was.
bool DocumentIO::WriteDocument(MyEdi* e, const char* path) {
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

void DocumentIO::MarkSaved(MyEdi* e) {
  e->SetFlag(EF_MODIFIED, 0);
  docs_.TextChanged(e);
}

bool DocumentIO::SaveAs(MyEdi* e) {
  std::string path;
  if (!ChoosePath("Datei speichern", DLG_SAVE_FILE | DLG_CONFIRM_REPLACE, path)) return false;
  if (!WriteDocument(e, path.c_str())) return false;
  recent_.Note(path);
  Documents::SetPath(e, path);
  e->copy_label(fl_filename_name(e->FPath));
  e->bUnnamed = false;
  SetBaseName(e, e->FPath);
  MarkSaved(e);
  docs_.DeriveKind(e);
  if (e == docs_.Active()) docs_.Activate(e);  // path, title and label follow the new name
  if (on_saved) on_saved(path);
  return true;
}

bool DocumentIO::Save(MyEdi* e) {
  if (e->bUnnamed) {
    // Save as works on the active document; show the one that is being named.
    if (e != docs_.Active()) docs_.Activate(e);
    return SaveAs(e);
  }
  // Another program changed, replaced or deleted the file since it was read or saved.
  if (!SameStamp(StampOf(e->FPath), e->Stamp) &&
      dlg_choice("Datei --%s-- wurde außerhalb des Editors geändert. Trotzdem speichern?", "Nein", "Ja", nullptr,
                 e->FPath) != 1)
    return false;
  if (!WriteDocument(e, e->FPath)) return false;
  recent_.Note(e->FPath);
  MarkSaved(e);
  if (on_saved) on_saved(e->FPath);
  return true;
}

bool DocumentIO::PromptSave(MyEdi* e) {
  if (!e->GetFlag(EF_MODIFIED)) return true;
  int answer = dlg_choice("%s\n\nDatei geändert! Jetzt speichern?", "Abbrechen", "Ja", "Nein", e->FPath);
  if (answer == 0) return false;
  if (answer == 2) return true;
  return Save(e);
}

MyEdi* DocumentIO::New() {
  // In the active document's folder, or the start directory before there is one.
  const std::string where = docs_.Path();
  const std::string dir = docs_.Active() ? FolderOf(where) : where;
  std::string path = !dir.empty() || where[0] == '/' ? dir + "/neu.txt" : "neu.txt";
  if (!PathFits(path)) return nullptr;
  TextFile empty;
  MyEdi* e = docs_.Add("neu.txt", path, empty);
  if (!e) {
    dlg_message("Zu wenig Speicher für ein neues Dokument.");
    return nullptr;
  }
  e->bUnnamed = true;
  return e;
}

// A save that the program did not live through left the old bytes in a kept copy beside
// the file: the user decides what becomes of it. Stale temporary files simply go.
void DocumentIO::OfferKeptCopies(const std::string& path) {
  Leftovers left = FindLeftovers(path.c_str());
  for (const std::string& t : left.temps) unlink(t.c_str());
  for (const std::string& copy : left.copies) {
    const int answer =
        dlg_choice("Beim Speichern von --%s-- wurde Quarzwerk unterbrochen; der alte Inhalt liegt noch in "
                   "--%s--.\nDie Kopie öffnen, löschen oder liegen lassen?",
                   "Liegen lassen", "Öffnen", "Löschen", path.c_str(), copy.c_str());
    if (answer == 1) Open(copy);
    else if (answer == 2 && unlink(copy.c_str()) != 0)
      dlg_alert("Datei --%s-- konnte nicht gelöscht werden.", copy.c_str());
  }
}

// Reads `path` into a new tab; the reason why not otherwise, in `why`.
MyEdi* DocumentIO::ReadIntoTab(const std::string& path, std::string* why) {
  if (path.size() >= Documents::kMaxPath) {
    *why = "Pfad zu lang:\n" + path;
    return nullptr;
  }
  // Only a regular file read whole becomes a document: an empty tab under the path of
  // something unread would empty the real file on the next save.
  TextFile file;
  ReadResult r = ReadTextFile(path.c_str(), file);
  MyEdi* e = r == READ_OK ? docs_.Add(fl_filename_name(path.c_str()), path, file) : nullptr;
  if (!e) {
    *why = ReadRefusal(r == READ_OK ? READ_NO_MEMORY : r, path, "geöffnet");
    return nullptr;
  }
  SetBaseName(e, e->FPath);
  recent_.Note(path);
  return e;
}

MyEdi* DocumentIO::Open(const std::string& path) {
  std::string why;
  MyEdi* e = ReadIntoTab(path, &why);
  if (!e) {
    dlg_message("%s", why.c_str());
    return nullptr;
  }
  OfferKeptCopies(path);
  return e;
}

void DocumentIO::OpenAll(const std::vector<std::string>& paths) {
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

void DocumentIO::OpenRecent(size_t index) {
  if (index >= recent_.Files().size()) return;
  const std::string path = recent_.Files()[index];
  // A tab that shows the file is enough, whether or not the file is still there.
  for (MyEdi* e : docs_.All()) {
    if (!e->bUnnamed && path == e->FPath) {
      docs_.Activate(e);
      recent_.Note(path);
      return;
    }
  }
  if (!StampOf(path.c_str()).exists) {
    dlg_message("Datei --%s-- gibt es nicht mehr und wird aus der Liste genommen.", path.c_str());
    recent_.Remove(path);
    return;
  }
  Open(path);
}
