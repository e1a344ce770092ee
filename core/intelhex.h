// Checks an Intel-HEX image before it goes to the simulator, which itself loads a broken
// file silently as empty memory.
#pragma once
#include <string>
#include <vector>

struct HexCheck {
  std::string error;                    // German reason why the image cannot load; empty if sound
  size_t bytes = 0;                     // data bytes in all records
  unsigned first_address = 0;           // address and content of the first data record,
  std::vector<unsigned char> first_data;  // to compare with what the simulator loaded
};

// Reads every record of `text`: start code ':', byte count, address, type, data, checksum.
// Blank lines are allowed; the end record stops the reading. An image without data
// counts as broken.
HexCheck CheckIntelHex(const std::string& text);

// Value of one hex digit (either case), or -1.
int HexDigit(char c);
