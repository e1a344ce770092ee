// The tab group's selection: the chosen tab becomes the active document.
#include "app/app.h"
#include "editor/MyEdi.h"

void cb_tbs(Fl_Widget*, void*) {
  if (tbs->value()) Activate(static_cast<MyEdi*>(tbs->value()));
}
