#include "core/cycletime.h"

#include <cmath>
#include <cstdio>

namespace {

// `units` (a count of 1/10^decimals) as "int,frac" with '.' between thousands.
std::string German(unsigned long long units, int decimals) {
  unsigned long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string whole = std::to_string(units / scale);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
  char frac[24];
  snprintf(frac, sizeof frac, "%0*llu", decimals, units % scale);
  return whole + "," + frac;
}

}  // namespace

double SecondsOfClocks(unsigned long long clocks, double hz) {
  return hz > 0 ? static_cast<double>(clocks) / hz : 0;
}

double SecondsOfCycles(unsigned long long cycles, double hz, int clocks_per_cycle) {
  return hz > 0 && clocks_per_cycle > 0
             ? static_cast<double>(cycles) * clocks_per_cycle / hz
             : 0;
}

std::string FormatDuration(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also NaN
  if (seconds > 1e9) seconds = 1e9;  // no simulation runs for 30 years
  // Decided on the rounded value, so that 999.96 µs reads "1,000 ms".
  const double tenths_us = std::floor(seconds * 1e7 + 0.5);
  if (tenths_us < 10000) return German(static_cast<unsigned long long>(tenths_us), 1) + " \xC2\xB5s";
  const double micro_ms = std::floor(seconds * 1e6 + 0.5);
  return German(static_cast<unsigned long long>(micro_ms), 3) + " ms";
}
