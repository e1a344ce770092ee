// The settings file: groups of named text values in the toolkit's preferences format
// ("[./group]" headers, "key:value" lines, long values continued on "+" lines, control
// characters and '\' written as escapes), read and written whole by the program itself.
#pragma once
#include <string>
#include <utility>
#include <vector>

class PrefsFile {
 public:
  // Takes in a file's text; lines it does not understand are passed over.
  void Parse(const std::string& text);
  // The whole file, as Parse reads it back.
  std::string Format(const std::string& vendor, const std::string& application) const;

  // "" is the top group. Get returns `deflt` for a value that is not there.
  bool Has(const std::string& group, const std::string& key) const;
  std::string Get(const std::string& group, const std::string& key, const std::string& deflt = "") const;
  void Set(const std::string& group, const std::string& key, const std::string& value);
  void RemoveGroup(const std::string& group);

 private:
  struct Group {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // as written in the file
  };
  Group* Find(const std::string& group);
  const Group* Find(const std::string& group) const;
  std::vector<Group> groups_;
};

// An integer setting: `deflt` unless the text is a whole number within int's range.
int PrefsInt(const std::string& text, int deflt);
