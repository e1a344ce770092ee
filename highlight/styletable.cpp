#include "highlight/styletable.h"

Fl_Text_Display::Style_Table_Entry styletable[14] = {
    // color             font size attr bgcolor
    {FL_BLACK,           4, 16, 1, FL_WHITE},  // A plain text
    {FL_BLACK,           4, 16, 1, FL_CYAN},   // B bookmark
    {FL_DARK_GREEN,      4, 16, 1, FL_WHITE},  // C comment
    {FL_GREEN,           4, 16, 1, FL_WHITE},  // D (unused)
    {FL_DARK_BLUE,       4, 16, 1, FL_WHITE},  // E '#' word
    {FL_DARK_YELLOW,     4, 16, 1, FL_WHITE},  // F directive, C keyword or type
    {FL_DARK_RED,        4, 16, 1, FL_WHITE},  // G compiler keyword
    {FL_BLUE,            5, 16, 1, FL_WHITE},  // H register, SFR
    {FL_BLUE,            4, 16, 1, FL_WHITE},  // I bit name
    {FL_DARK_MAGENTA,    4, 16, 1, FL_WHITE},  // J mnemonic
    {FL_RED,             4, 16, 1, FL_WHITE},  // K number
    {FL_BLACK,           4, 16, 1, FL_YELLOW}, // L (unused)
    {FL_DARK_MAGENTA,    4, 16, 1, FL_WHITE},  // M (unused)
    {FL_BLACK,           4, 16, 1, FL_RED},    // N (unused)
};
