// The files named on the command line, with the toolkit's own options taken out.
#pragma once
#include <string>
#include <vector>

#include "core/cmdargs.h"

// Lets the toolkit act on its options (-geometry, -display, -title, -name, -scheme, -bg,
// -fg, -iconic, -kbd and the rest) the way showing the main window with argc and argv
// would, and returns the files in the order given and the unknown options. Call it once,
// before the main window is shown; show(argc, argv) then applies the options without
// reading the command line again.
CommandLine ToolkitCommandLine(int argc, char** argv);
