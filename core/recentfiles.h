// The list behind "&Letzte Dateien...": full paths, newest first, each once, at most ten.
#pragma once
#include <functional>
#include <string>
#include <vector>

constexpr size_t RECENT_MAX = 10;

// `path` moved (or added) to the front; an older entry of the same path goes, and the
// list is cut to RECENT_MAX. An empty path leaves the list as it is.
std::vector<std::string> RecentAdd(std::vector<std::string> list, const std::string& path);

// The list without `path`.
std::vector<std::string> RecentRemove(std::vector<std::string> list, const std::string& path);

// The list without the paths for which `exists` answers false.
std::vector<std::string> RecentPrune(std::vector<std::string> list,
                                     const std::function<bool(const std::string&)>& exists);

// A list as read back from storage made sound: empty entries and repeats dropped (the
// first, newest one stays), at most RECENT_MAX entries.
std::vector<std::string> RecentClean(const std::vector<std::string>& list);
