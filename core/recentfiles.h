// Lists of what was used last, newest first, each entry once, bounded: the list behind
// "&Letzte Dateien..." (full paths, at most ten), the last projects, the Shell dialog's
// last commands, and the last download command per project or folder.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

constexpr size_t RECENT_MAX = 10;

// `path` moved (or added) to the front; an older entry of the same path goes, and the
// list is cut to `max` entries. An empty path leaves the list as it is.
std::vector<std::string> RecentAdd(std::vector<std::string> list, const std::string& path,
                                   size_t max = RECENT_MAX);

// The list without `path`.
std::vector<std::string> RecentRemove(std::vector<std::string> list, const std::string& path);

// The list without the paths for which `exists` answers false.
std::vector<std::string> RecentPrune(std::vector<std::string> list,
                                     const std::function<bool(const std::string&)>& exists);

// A list as read back from storage made sound: empty entries and repeats dropped (the
// first, newest one stays), at most `max` entries.
std::vector<std::string> RecentClean(const std::vector<std::string>& list,
                                     size_t max = RECENT_MAX);

// A value remembered for each key (the last download command of a project file or a
// folder), newest first, each key once.
using RecentValues = std::vector<std::pair<std::string, std::string>>;
// `value` for `key` moved (or added) to the front, the list cut to `max` keys. An empty
// key or value leaves the list as it is.
RecentValues RecentPut(RecentValues list, const std::string& key, const std::string& value,
                       size_t max = RECENT_MAX);
// The value kept for `key`; empty when there is none.
std::string RecentGet(const RecentValues& list, const std::string& key);
