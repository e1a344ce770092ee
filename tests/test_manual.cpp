// The manual page's key list names exactly the keys the program takes anywhere in the
// window: the rows of the key table, from which the menu takes its shortcuts.
#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/keys.h"
#include "support/gui.h"

namespace {

// "Ctrl+Shift+S", "F5", "Ctrl+Pause" for a key and its modifiers.
std::string KeyName(int key, int mods) {
  std::string name;
  if (mods & FL_CTRL) name += "Ctrl+";
  if (mods & FL_ALT) name += "Alt+";
  if (mods & FL_SHIFT) name += "Shift+";
  if (key > FL_F && key <= FL_F_Last)
    name += "F" + std::to_string(key - FL_F);
  else if (key == FL_Pause)
    name += "Pause";
  else if (key == ' ')
    name += "Space";
  else if (key >= 'a' && key <= 'z')
    name += static_cast<char>(key - 'a' + 'A');
  else
    name += "?" + std::to_string(key);
  return name;
}

// The keys in the first column of the table under ".SH KEYS".
std::set<std::string> ManualKeys() {
  std::istringstream page(ReadFile(std::string(QW_SOURCE_DIR) + "/docs/quarzwerk.1.in"));
  std::set<std::string> keys;
  std::string line;
  bool section = false, table = false;
  while (std::getline(page, line)) {
    if (line.rfind(".SH", 0) == 0) section = line == ".SH KEYS";
    if (!section) continue;
    if (line == ".TS") table = true;
    else if (line == ".TE") table = false;
    else if (table && line.find('\t') != std::string::npos) {
      std::istringstream column(line.substr(0, line.find('\t')));
      for (std::string key; std::getline(column, key, ',');) {
        while (!key.empty() && key[0] == ' ') key.erase(0, 1);
        keys.insert(key);
      }
    }
  }
  return keys;
}

}  // namespace

TEST(Manual, KeyListMatchesTheMenuAndTheWindowKeys) {
  std::set<std::string> program;
  for (size_t i = 0; i < kKeyCount; ++i)
    if (kKeys[i].where == KEY_ANYWHERE) program.insert(KeyName(kKeys[i].key, kKeys[i].mods));
  const std::set<std::string> manual = ManualKeys();
  ASSERT_FALSE(manual.empty()) << "no key table under .SH KEYS";
  for (const std::string& k : program) EXPECT_TRUE(manual.count(k)) << k << " is missing in the manual";
  for (const std::string& k : manual) EXPECT_TRUE(program.count(k)) << k << " is in the manual, not in the program";
}
