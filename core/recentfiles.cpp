#include "core/recentfiles.h"

#include <algorithm>

std::vector<std::string> RecentAdd(std::vector<std::string> list, const std::string& path) {
  if (path.empty()) return list;
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > RECENT_MAX) list.resize(RECENT_MAX);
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

std::vector<std::string> RecentClean(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& p : list) {
    if (p.empty() || std::find(out.begin(), out.end(), p) != out.end()) continue;
    out.push_back(p);
    if (out.size() == RECENT_MAX) break;
  }
  return out;
}
