// Reading and writing documents: New, Open (one file or the command line's files), Save,
// Save as, the save prompt before a document goes, and the recent files' entries. Every
// failure is told in German and leaves the document as it was, modified.
#pragma once
#include <functional>
#include <string>
#include <vector>

class Documents;
class MyEdi;
class RecentFiles;

class DocumentIO {
 public:
  DocumentIO(Documents& docs, RecentFiles& recent) : docs_(docs), recent_(recent) {}

  // A new, empty document "neu.txt" in the active document's folder (or the start
  // directory) that asks for its name when it is saved.
  MyEdi* New();
  // Opens the file at `path` in a new tab as "&Oeffnen..." does after the chooser, and
  // puts it first in the recent files. A file that cannot be opened is reported (null).
  // Then offers what a save that was cut short left beside the file.
  MyEdi* Open(const std::string& path);
  // Opens every file, in order, as Open does; what cannot be opened is reported in one
  // message that lists every such file (the command line's files).
  void OpenAll(const std::vector<std::string>& paths);
  // Entry `index` of the recent files: shows its tab, or opens it; a file that is gone is
  // reported and taken out of the list.
  void OpenRecent(size_t index);

  // Saves `e` under its path ("&Speichern..."); a document without a name asks for one
  // first. False, after telling why, when it is not saved.
  bool Save(MyEdi* e);
  // Asks for a name with the chooser and saves `e` under it ("Speichern &unter...");
  // kind, highlighting, title and tab follow the new name.
  bool SaveAs(MyEdi* e);
  // Offers to save a modified document: "Ja" (also Enter), "Nein", or "Abbrechen" (also
  // Escape and the dialog's close box), which stops the command that asked. False when
  // the caller must not go on: cancelled, or the save the user wanted did not happen.
  bool PromptSave(MyEdi* e);

  // Asks for a file with the chooser ("Leider nicht!" when none is chosen). False when
  // cancelled, failed or too long for a document's path.
  bool ChoosePath(const char* title, int type, std::string& path);
  // Says "Pfad zu lang" (false) when `path` does not fit a document's path.
  bool PathFits(const std::string& path);

  // Told the path of every file a document was written to (Save, Save as).
  std::function<void(const std::string& path)> on_saved;

 private:
  MyEdi* ReadIntoTab(const std::string& path, std::string* why);
  void OfferKeptCopies(const std::string& path);
  bool WriteDocument(MyEdi* e, const char* path);
  void MarkSaved(MyEdi* e);

  Documents& docs_;
  RecentFiles& recent_;
};
