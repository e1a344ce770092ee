// Checks an Intel-HEX image before it goes to the simulator, which itself loads a broken
// file silently as empty memory.
#pragma once
#include <string>
#include <vector>

// The bytes an image puts into code memory, in runs of consecutive addresses.
class CodeImage {
 public:
  struct Run {
    unsigned begin = 0;
    std::vector<unsigned char> bytes;
    unsigned end() const { return begin + static_cast<unsigned>(bytes.size()); }  // one past
  };
  // Puts `n` bytes at `addr` (a later record over an earlier one wins).
  void Put(unsigned addr, const unsigned char* data, size_t n);
  // The byte at `addr`, or -1 where the image puts none.
  int At(unsigned addr) const;
  const std::vector<Run>& runs() const { return runs_; }  // by rising address, apart

 private:
  std::vector<Run> runs_;
};

struct HexCheck {
  std::string error;                    // German reason why the image cannot load; empty if sound
  size_t bytes = 0;                     // data bytes in all records
  unsigned first_address = 0;           // address and content of the first data record,
  std::vector<unsigned char> first_data;  // to compare with what the simulator loaded
  CodeImage code;                       // every data record's bytes (addresses of 16 bits)
};

// Reads every record of `text`: start code ':', byte count, address, type, data, checksum.
// Blank lines are allowed; the end record stops the reading. An image without data
// counts as broken.
HexCheck CheckIntelHex(const std::string& text);

// Value of one hex digit (either case), or -1.
int HexDigit(char c);
