/*
 * Holds two program-wide widget pointers, both null at the start.
 */
#include "app/app.h"

EdiTbar* etb = nullptr;
Fl_Group* StatusGrp = nullptr;
