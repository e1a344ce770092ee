/*
 * Sorts the words after the program name into files and unknown options in one pass, with the
 * callback's count deciding how far each step moves.
 */
#include "core/cmdargs.h"

#include <cstring>

CommandLine SplitCommandLine(int argc, char** argv, const ToolkitOption& option) {
  CommandLine cl;
  bool onlyFiles = false;
  for (int i = 1; i < argc;) {
    const char* a = argv[i];
    if (!a) {
      ++i;
      continue;
    }
    if (onlyFiles || a[0] != '-' || !a[1]) {
      cl.files.push_back(a);
      ++i;
      continue;
    }
    if (!strcmp(a, "--")) {
      onlyFiles = true;
      ++i;
      continue;
    }
    int n = option ? option(argc, argv, i) : 0;
    if (n <= 0) {
      cl.unknown.push_back(a);
      // Advancing by at least one word keeps the loop finite.
      n = 1;
    }
    i += n;
  }
  return cl;
}
