// German texts for the toolkit's own dialogs and file chooser, and the line layout of
// the texts that the program shows in dialogs.
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>

#include "editor/dialogs.h"

void SetGermanToolkitTexts() {
  fl_close = "Schließen";
  fl_ok = "OK";
  fl_cancel = "Abbrechen";
  fl_yes = "Ja";
  fl_no = "Nein";

  // The toolkit's own file chooser, used where GTK's is not available. The filter
  // entries keep their pattern in parentheses: the chooser reads it from there.
  Fl_File_Chooser::add_favorites_label = "Zu Favoriten hinzufügen";
  Fl_File_Chooser::all_files_label = "Alle Dateien (*)";
  Fl_File_Chooser::custom_filter_label = "Eigener Filter";
  Fl_File_Chooser::existing_file_label = "Bitte eine vorhandene Datei wählen!";
  Fl_File_Chooser::favorites_label = "Favoriten";
  Fl_File_Chooser::filename_label = "Dateiname:";
  Fl_File_Chooser::filesystems_label = "Dateisysteme";
  Fl_File_Chooser::manage_favorites_label = "Favoriten verwalten";
  Fl_File_Chooser::new_directory_label = "Neues Verzeichnis?";
  Fl_File_Chooser::new_directory_tooltip = "Ein neues Verzeichnis anlegen.";
  Fl_File_Chooser::preview_label = "Vorschau";
  Fl_File_Chooser::save_label = "Speichern";
  Fl_File_Chooser::show_label = "Anzeigen:";
  Fl_File_Chooser::hidden_label = "Versteckte Dateien zeigen";
  Fl_Native_File_Chooser::file_exists_message = "Datei existiert bereits. Ersetzen?";
}

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset after `n` characters of `s` from `from` (or the end of the line).
size_t Advance(const std::string& s, size_t from, size_t end, size_t n) {
  size_t i = from;
  while (i < end && n > 0) {
    ++i;
    while (i < end && Continuation(static_cast<unsigned char>(s[i]))) ++i;
    --n;
  }
  return i;
}

}  // namespace

std::string WrapLongLines(const std::string& text, size_t max) {
  if (max == 0) return text;
  std::string out;
  out.reserve(text.size() + text.size() / max + 1);
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    // Cut the line into pieces of at most `max` characters, each after the last '/'
    // (else the last blank) that still leaves it at least a quarter full.
    size_t start = pos;
    for (;;) {
      size_t limit = Advance(text, start, end, max);
      if (limit >= end) break;
      size_t cut = limit;
      size_t least = Advance(text, start, end, max / 4);
      size_t slash = text.rfind('/', limit - 1);
      size_t blank = text.rfind(' ', limit - 1);
      if (slash != std::string::npos && slash >= least && slash >= start) cut = slash + 1;
      else if (blank != std::string::npos && blank >= least && blank >= start) cut = blank + 1;
      out.append(text, start, cut - start);
      out += '\n';
      start = cut;
    }
    out.append(text, start, end - start);
    if (nl == std::string::npos) break;
    out += '\n';
    pos = nl + 1;
  }
  return out;
}

std::string LiteralLabelText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}
