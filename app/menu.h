#pragma once
#include <FL/Fl_Menu_Item.H>

// The menu bar's item table, used in place by the menu bar (68 entries).
extern Fl_Menu_Item menu_mmenu[68];
