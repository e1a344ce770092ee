// Texts handed to the toolkit: menu items that show a file path exactly as it is, and
// rows and labels cut to what can be seen.
#pragma once
#include <cstddef>
#include <string>

// The text to hand to Fl_Menu_::add() or insert() (as the last part of a menu path) so
// that the item shows `text` literally: '&' (mnemonic mark) and '@' (symbol mark) are
// doubled; a text that does not start with '/' also gets '\' before '/', '\' and a
// leading '_', which add() would otherwise read as a submenu separator, an escape or a
// divider. (add() takes a part that starts with '/' as it is.)
std::string MenuItemLiteral(const std::string& text);

// The most characters of one row or label the program hands to the toolkit: the X server
// refuses a text of a few hundred thousand characters in one request (BadLength, which
// ends the program), and a row that long cannot be seen anyway.
constexpr size_t kMaxShownChars = 1000;
// `text` cut after `max` characters (never inside one), with "…" behind the cut.
std::string CutForDisplay(const std::string& text, size_t max = kMaxShownChars);
