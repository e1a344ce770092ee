// Command-line arguments: the input split at NUL bytes into words, taken apart with a
// toolkit that knows two options (one of them with a value).
#include <cstring>

#include "core/cmdargs.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {
      Bytes("a.asm\0-geometry\0" "800x600\0--\0--help\0-"),
      Bytes("-iconic\0-x\0b.c\0-geometry"),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"quarzwerk"};
  std::string w;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(w);
      w.clear();
    } else {
      w += static_cast<char>(data[i]);
    }
  }
  words.push_back(w);
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  CommandLine cl = SplitCommandLine(argc, argv.data(), [](int n, char** v, int i) {
    if (!strcmp(v[i], "-iconic")) return 1;
    if (!strcmp(v[i], "-geometry")) return i + 1 < n ? 2 : 0;
    return 0;
  });
  FuzzCheck(cl.files.size() + cl.unknown.size() < words.size(), "every word counted once at most");
  return 0;
}
