// The tool bar's images and its fifteen buttons.
#include "app/EdiTbar.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/search_commands.h"
#include "commands/tool_commands.h"

// XPM data drawn by scripts/make_icons.py.
#include "icons/Compile32.xpm"
#include "icons/Copy32.xpm"
#include "icons/Cut32.xpm"
#include "icons/Download32.xpm"
#include "icons/Editor32.xpm"
#include "icons/FileClose32.xpm"
#include "icons/FileNew32.xpm"
#include "icons/FileOpen32.xpm"
#include "icons/FileSave32.xpm"
#include "icons/FileSaveAs32.xpm"
#include "icons/Find32.xpm"
#include "icons/Paste32.xpm"
#include "icons/Redo32.xpm"
#include "icons/Shell32.xpm"
#include "icons/Undo32.xpm"

namespace {

// Index of each image in the array that CreateToolbarImages returns.
enum ImageIndex {
  // Values start at 0 and index kImageData, so a new image needs its name and its data at the same
  // position in both lists. IMG_CUT, for example, is 6 and picks Cut32, the seventh entry.
  IMG_EDITOR, IMG_FILE_NEW, IMG_FILE_OPEN, IMG_FILE_SAVE, IMG_FILE_SAVE_AS, IMG_FILE_CLOSE,
  IMG_CUT, IMG_COPY, IMG_PASTE, IMG_UNDO, IMG_REDO, IMG_FIND, IMG_COMPILE, IMG_DOWNLOAD,
  IMG_SHELL, IMG_COUNT
};

// An entry left out here would become a null pointer without a compile error, while one too many
// would not compile.
const char* const* const kImageData[IMG_COUNT] = {
    Editor32, FileNew32, FileOpen32, FileSave32, FileSaveAs32, FileClose32, Cut32, Copy32,
    Paste32,  Undo32,    Redo32,     Find32,     Compile32,    Download32,  Shell32,
};

struct ButtonDef {
  const char* tooltip;
  // An index rather than a pointer, so the table can be constant while the pixmaps are made at run
  // time.
  ImageIndex image;
  Fl_Callback* handler;
};

// Top to bottom. Buttons 1 and 2 both open a new document.
const ButtonDef kButtons[TOOLBAR_BUTTONS] = {
    {"Editor aktiv", IMG_EDITOR, cb_Neu},
    {"Eine neue Datei anlegen", IMG_FILE_NEW, cb_Neu},
    {"Eine bestehende Datei öffnen", IMG_FILE_OPEN, cb_Oeffnen},
    {"Aktuelle Datei speichern", IMG_FILE_SAVE, cb_Speichern},
    {"Datei speichern als ... ", IMG_FILE_SAVE_AS, cb_Speichern1},
    {"Aktuelle Datei schließen", IMG_FILE_CLOSE, cb_Schl},
    {"Ausschneiden", IMG_CUT, cb_Auss},
    {"Kopieren", IMG_COPY, cb_Kopieren},
    {"Einfügen", IMG_PASTE, cb_Einf},
    {"Aktion rückgängig", IMG_UNDO, cb_Rueckg},
    {"Aktion wiederherstellen", IMG_REDO, cb_Wiederherstellen},
    {"Suchen", IMG_FIND, cb_such},
    {"Quellcode Übersetzen", IMG_COMPILE, cb_Uebersetzen},
    {"Download zum Zielsystem", IMG_DOWNLOAD, cb_Download},
    {"Shell", IMG_SHELL, cb_Shell},
};

}  // namespace

// Makes the pixmaps in enum order, so an ImageIndex also indexes the result. They are allocated
// with new and handed to the caller as plain pointers.
std::vector<Fl_Pixmap*> CreateToolbarImages() {
  std::vector<Fl_Pixmap*> images;
  for (int i = 0; i < IMG_COUNT; ++i) images.push_back(new Fl_Pixmap(kImageData[i]));
  return images;
}

void AddToolbarButtons(EdiTbar* bar, const std::vector<Fl_Pixmap*>& images) {
  // The size is compared before indexing: with an empty or incomplete vector every button is added
  // with a null image but keeps its tooltip and handler.
  for (const ButtonDef& b : kButtons)
    bar->AddButton(b.tooltip, images.size() == IMG_COUNT ? images[b.image] : nullptr, b.handler, nullptr);
}
