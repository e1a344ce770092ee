// The target's registers and the clock of its machine cycle.
#include "core/target_sfrs.h"

SfrSet SfrsOf(const TargetSettings& t) {
  const TargetPart* part = FindTargetPart(t.part);
  if (!part) return Sfr8052();
  SfrSet set = part->timer2 ? Sfr8052() : Sfr8051();
  for (const TargetSfr& x : part->sfrs) {
    Sfr s;
    s.name = x.name;
    s.addr = x.addr;
    // The part table holds no reset value for its registers, so none of the eight bits states one.
    s.reset = "xxxxxxxx";
    s.meaning = x.meaning;
    s.chip = part->name;
    set.Add(s);
  }
  return set;
}

double CycleClockHz(const TargetSettings& t) {
  const int per_cycle = SizesOf(t).clocks_per_cycle;
  // Typed-in settings may hold 0 here, which must not reach the division.
  if (per_cycle <= 0) return 0;
  // At 11059200 Hz, 12 clocks per cycle return 11059200 and 1 returns 132710400.
  return static_cast<double>(t.clock_hz) * 12.0 / per_cycle;
}
