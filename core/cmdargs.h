// The program's command line: the toolkit's own options and the files to open.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Tells how many words the toolkit option at argv[i] takes (1 or 2, the option and its
// value), or 0 when argv[i] is no option the toolkit knows. May act on the option.
using ToolkitOption = std::function<int(int argc, char** argv, int i)>;

struct CommandLine {
  std::vector<std::string> files;    // file arguments, in the order given
  std::vector<std::string> unknown;  // words that look like options but are none
};

// Walks argv[1..argc-1]. A word that starts with '-' goes to `option`; what it takes
// is skipped, what it refuses is listed as unknown. Every other word is a file, and so
// is every word after a lone "--". A lone "-" is a file name as well.
CommandLine SplitCommandLine(int argc, char** argv, const ToolkitOption& option);
