/*
 * Keeps short newest-first lists as plain values: the functions take a list and return the changed
 * one, so the caller must store the result.
 */
#include "core/recentfiles.h"

#include <algorithm>

std::vector<std::string> RecentAdd(std::vector<std::string> list, const std::string& path,
                                   size_t max) {
  if (path.empty()) return list;
  // Removing before inserting turns a repeat into a move, so a known path does not push out the
  // oldest entry.
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > max) list.resize(max);
  return list;
}

std::vector<std::string> RecentRemove(std::vector<std::string> list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  return list;
}

std::vector<std::string> RecentPrune(std::vector<std::string> list,
                                     const std::function<bool(const std::string&)>& exists) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const std::string& p) { return !exists(p); }),
      list.end());
  return list;
}

std::vector<std::string> RecentClean(const std::vector<std::string>& list, size_t max) {
  std::vector<std::string> out;
  for (const std::string& p : list) {
    // The limit counts kept entries, so dropped ones use up no room.
    if (out.size() >= max) break;
    if (p.empty() || std::find(out.begin(), out.end(), p) != out.end()) continue;
    out.push_back(p);
  }
  return out;
}

RecentValues RecentPut(RecentValues list, const std::string& key, const std::string& value,
                       size_t max) {
  // An empty value does not delete the key; its earlier value stays.
  if (key.empty() || value.empty()) return list;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::pair<std::string, std::string>& e) { return e.first == key; }),
             list.end());
  list.insert(list.begin(), {key, value});
  if (list.size() > max) list.resize(max);
  return list;
}

// RecentPut stores no empty value, so in lists it built "" can only mean an unknown key.
std::string RecentGet(const RecentValues& list, const std::string& key) {
  for (const auto& e : list)
    if (e.first == key) return e.second;
  return "";
}
