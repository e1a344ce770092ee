// Menu item texts that show a file path exactly as it is.
#pragma once
#include <string>

// The text to hand to Fl_Menu_::add() or insert() (as the last part of a menu path) so
// that the item shows `text` literally: '&' (mnemonic mark) and '@' (symbol mark) are
// doubled; a text that does not start with '/' also gets '\' before '/', '\' and a
// leading '_', which add() would otherwise read as a submenu separator, an escape or a
// divider. (add() takes a part that starts with '/' as it is.)
std::string MenuItemLiteral(const std::string& text);
