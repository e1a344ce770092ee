// Intel-HEX images as the debugger checks them before loading.
#include "core/intelhex.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  // The third seed announces 0xFF data bytes but has only two bytes after its type field, so it
  // exercises a record shorter than its count.
  return {
      ":03000000020030CB\n:0400300075800022B5\n:00000001FF\n",
      ":10010000214601360121470136007EFE09D2190140\n:00000001FF\n",
      ":FF0000000000\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HexCheck c = CheckIntelHex(std::string(reinterpret_cast<const char*>(data), size));
  // An image without any data must come back with an error text.
  FuzzCheck(!c.error.empty() || !c.first_data.empty(), "a sound image has data");
  FuzzCheck(c.first_data.size() <= 255, "a record holds at most 255 bytes");
  return 0;
}
