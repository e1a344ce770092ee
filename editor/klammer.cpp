#include <cstdlib>

#include "editor/MyEdi.h"

// Shows the selected bracket and its partner in red. Returns 1 when the selection
// begins with a bracket that has no partner, else 0.
int MyEdi::Klammerpaar() {
  Fl_Text_Buffer* buf = buffer();
  if (!buf) return 0;
  char* sel = buf->selection_text();
  char cC = sel ? sel[0] : 0;
  free(sel);

  buf->secondary_unselect();
  selection_color(FL_BLACK);
  secondary_selection_color(FL_RED);

  char cCZ;
  int dir;
  switch (cC) {
    case '(': cCZ = ')'; dir = 1; break;
    case '[': cCZ = ']'; dir = 1; break;
    case '{': cCZ = '}'; dir = 1; break;
    case ')': cCZ = '('; dir = -1; break;
    case ']': cCZ = '['; dir = -1; break;
    case '}': cCZ = '{'; dir = -1; break;
    default: return 0;
  }

  int iOPos = 0, iEnd = 0;
  buf->selection_position(&iOPos, &iEnd);
  int len = buf->length();
  int partner = -1;
  int depth = 1;
  for (int p = iOPos + dir; p >= 0 && p < len; p += dir) {
    char c = buf->byte_at(p);
    if (c == cC) {
      ++depth;
    } else if (c == cCZ && --depth == 0) {
      partner = p;
      break;
    }
  }

  buf->select(iOPos, iOPos + 1);
  if (partner < 0) return 1;
  buf->secondary_select(partner, partner + 1);
  selection_color(FL_RED);
  return 0;
}
