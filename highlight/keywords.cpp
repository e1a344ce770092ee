// Placeholder until the keyword lists land.
#include "highlight/keywords.h"
#include <cstring>
int compare_keywords(const void* a, const void* b) {
  return strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
bool FindKeyword(const char* const*, size_t, const char*) { return false; }
