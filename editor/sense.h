// What the editor's 8051 helpers go by: the registers of the target chip, its clock, the
// switches of the session (auto-indent, the bytes-and-cycles column, the case of
// assembler keywords) and the open project's image. The workspace keeps it; the editor reads it through its hooks.
#pragma once
#include <string>
#include <vector>

#include "core/completion.h"
#include "core/sfr8051.h"

struct EditorSense {
  SfrSet sfrs = Sfr8052();           // the chip's registers and bits
  AsmCase asm_case = AsmCase::Lower;  // how keywords are written in assembler files
  bool auto_indent = true;            // Enter keeps the indentation of the line above
  bool costs_shown = true;            // the bytes-and-cycles column shows after a build
  // The clock that gives a machine cycle 12 clocks: the target's clock scaled by its
  // clocks per machine cycle, for FormatCost; 0 leaves the time out.
  double cycle_clock_hz = 11059200;
  // The open project's image (<folder>/<name>.ihx) and its sources (absolute paths): a
  // C source of the project finds its line records in that image's debug file. Empty
  // while no project is open.
  std::string project_image;
  std::vector<std::string> project_sources;
};
