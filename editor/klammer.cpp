#include "editor/MyEdi.h"

// Shows the selected bracket and its partner in red. Only a selection of exactly one
// bracket character takes part; any longer selection stays as the user made it.
// Returns 1 when the selected bracket has no partner, else 0.
int MyEdi::Klammerpaar() {
  Fl_Text_Buffer* buf = buffer();
  if (!buf) return 0;

  buf->secondary_unselect();
  selection_color(FL_BLACK);
  secondary_selection_color(FL_RED);

  int iOPos = 0, iEnd = 0;
  if (!buf->selection_position(&iOPos, &iEnd) || iEnd - iOPos != 1) return 0;
  char cC = buf->byte_at(iOPos);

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

  if (partner < 0) return 1;
  buf->secondary_select(partner, partner + 1);
  selection_color(FL_RED);
  return 0;
}
