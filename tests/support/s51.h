// Runs an Intel-HEX image in the s51 simulator (uCsim) and watches one port pin.
#pragma once
#include <string>
#include <vector>

struct S51Run {
  bool ran = false;          // s51 started and ended by itself
  int words_loaded = 0;      // code bytes s51 reported reading from the image
  std::vector<int> samples;  // the pin's level after each burst of instructions
  std::string output;        // everything s51 printed, for failure messages

  bool SawLevel(int level) const;
  // The pin was seen both low and high: the program runs and drives the pin.
  bool Toggled() const { return SawLevel(0) && SawLevel(1); }
};

// Loads `hex` into a fresh 8051 and runs it in bursts of 1 to 7 instructions (varying,
// so that no loop period can hide a change), sampling bit `bit` of the SFR at `sfr`
// after each burst. Port P1 is SFR 0x90.
S51Run RunInS51(const std::string& hex, int sfr = 0x90, int bit = 0, int bursts = 3000);

// Loads `hex` into a fresh s51 (an 8052, "-t C52") and runs `commands` one after the
// other; returns each one's answer without the echoed command line (empty where s51 gave
// none). `output` gets everything s51 printed, for failure messages.
std::vector<std::string> S51Replies(const std::string& hex, const std::vector<std::string>& commands,
                                    std::string* output = nullptr);
