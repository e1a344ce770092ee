// Type-ahead filtering of a chooser list.
#pragma once
#include <string>
#include <vector>

// Indexes of the items that contain `typed`, ignoring the case of ASCII letters: first
// the items that begin with it, then those that contain it further on, each group in
// list order. An empty `typed` keeps every item.
std::vector<int> FilterList(const std::vector<std::string>& items, const std::string& typed);
