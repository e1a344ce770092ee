// The debugger's fixtures built by the real SDCC in a temporary folder: the two-module C
// program (dbg_main.c + dbg_led.c) through its makefile, and the assembler program with
// ".ds" areas; and the line of a marker comment in a fixture.
#pragma once
#include <string>

#include "support/gui.h"

// Copies the C fixture and its makefile into `tmp` and runs make there (MODEL=`model`,
// e.g. "--model-large"); returns the image's path, <tmp>/dbg_main.ihx.
std::string BuildModules(const TempDir& tmp, const std::string& model = "");
// Assembles and links dbg_data.asm as the compile command does for a part with external
// RAM (the STC89C52RC); returns its image's path.
std::string BuildAsmData(const TempDir& tmp);
// The line (1-based) of the fixture file `name` that holds `marker`; 0 when none does.
int MarkerLine(const std::string& name, const std::string& marker);
