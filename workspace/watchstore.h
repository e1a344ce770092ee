// The debugger's watches, kept per image between runs in the settings: the list of
// group "debug-watches" holds one entry per image, its path and then its expressions,
// separated by tabs, the image used last first and at most kMaxImages of them. The
// path is inside the value, never a group name (the settings file's group names are
// paths of its own format).
#pragma once
#include <string>
#include <vector>

class SettingsStore;

constexpr size_t kMaxWatchImages = 20;

// The expressions kept for `image`; none when none are kept.
std::vector<std::string> LoadWatches(const SettingsStore& store, const std::string& image);
// Keeps `exprs` for `image` (an empty list drops the image's entry). False when the
// settings file could not be written.
bool SaveWatches(const SettingsStore& store, const std::string& image,
                 const std::vector<std::string>& exprs);
