/*
 * Splits the command line, asking Fl::arg how many words each option takes.
 */
#include "app/toolkit_args.h"

#include <FL/Fl.H>

CommandLine ToolkitCommandLine(int argc, char** argv) {
  return SplitCommandLine(argc, argv, [](int n, char** v, int i) {
    int j = i;
    return Fl::arg(n, v, j) ? j - i : 0;
  });
}
