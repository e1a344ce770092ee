#include "app/EdiTbar.h"

// The tool bar's buttons come with their images; until then the bar stays empty.
Fl_Pixmap** CreateToolbarImages() { return nullptr; }

void AddToolbarButtons(EdiTbar*, Fl_Pixmap**) {}
