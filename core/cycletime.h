// Simulated time as the debugger shows it: clocks or machine cycles at the target's clock
// frequency, in microseconds or milliseconds with German number format ("19,5 µs",
// "1,234 ms", "12.345,678 ms").
#pragma once
#include <string>

// The classic 8051 takes 12 oscillator clocks per machine cycle; one-clock cores take 1.
constexpr int kClassicClocksPerCycle = 12;

// Seconds that `clocks` oscillator clocks take at `hz` (0 when hz is not positive).
double SecondsOfClocks(unsigned long long clocks, double hz);
// Seconds that `cycles` machine cycles take at `hz`, `clocks_per_cycle` clocks each.
double SecondsOfCycles(unsigned long long cycles, double hz, int clocks_per_cycle);

// Below one millisecond in µs with one decimal, from there in ms with three, thousands
// grouped by '.': "0,0 µs", "19,5 µs", "999,9 µs", "1,000 ms", "1.234,568 ms".
std::string FormatDuration(double seconds);
