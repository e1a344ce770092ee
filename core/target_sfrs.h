// What the editor's help, completion and sums take from the target chip: its registers
// (the 8051's or the 8052's with the part's own added) and the clock of one machine cycle.
#pragma once
#include "core/sfr8051.h"
#include "core/targets.h"

// The registers of the part `t` names: the 8052's where the part has timer 2, else the
// 8051's, and the part's own registers on top (one of the same name replaces the base
// register). A part the table does not know has the 8052's.
SfrSet SfrsOf(const TargetSettings& t);

// The clock at which a machine cycle takes 12 clocks (what FormatCost counts with): the
// target's clock times 12 over its clocks per machine cycle. The cycles are those of the
// classic core, so for a one-clock part the time is only an estimate.
double CycleClockHz(const TargetSettings& t);
