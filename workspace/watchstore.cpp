/*
 * Stores each image's watches as one tab-separated string in a shared list. Loading takes the
 * first entry whose first field equals the image path, while saving rebuilds the whole list with
 * that image in front.
 */
#include "workspace/watchstore.h"

#include "core/numparse.h"
#include "services/settings.h"

namespace {

const char kGroup[] = "debug-watches";

}  // namespace

std::vector<std::string> LoadWatches(const SettingsStore& store, const std::string& image) {
  for (const std::string& entry : store.LoadList(kGroup)) {
    std::vector<std::string> fields = SplitAt(entry, '\t');
    if (fields.empty() || fields[0] != image) continue;
    std::vector<std::string> exprs;
    for (size_t i = 1; i < fields.size(); ++i)
      if (!fields[i].empty()) exprs.push_back(fields[i]);
    return exprs;
  }
  return {};
}

bool SaveWatches(const SettingsStore& store, const std::string& image,
                 const std::vector<std::string>& exprs) {
  std::vector<std::string> list;
  // Without expressions nothing is put in front, and the loop below still skips the old entry,
  // which removes the image.
  if (!exprs.empty()) {
    std::string entry = image;
    // A tab inside an expression would split it in two on loading, so such expressions are left
    // out.
    for (const std::string& e : exprs)
      if (e.find('\t') == std::string::npos && !e.empty()) entry += "\t" + e;
    list.push_back(entry);
  }
  // The others keep their order behind the new entry; with 20 others stored, 19 fit and the last
  // one drops out.
  for (const std::string& entry : store.LoadList(kGroup)) {
    if (list.size() >= kMaxWatchImages) break;
    const std::vector<std::string> fields = SplitAt(entry, '\t');
    if (!fields.empty() && fields[0] != image) list.push_back(entry);
  }
  return store.SaveList(kGroup, list);
}
