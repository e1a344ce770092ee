// Text encodings: any bytes are UTF-8 or taken as Windows-1252, and the latter goes back
// to the same bytes.
#include "core/textfile.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {"mov a,#0 ; Gr\xC3\xBC\xC3\x9F" "e\n", "; Gr\xFC\xDF" "e \x80 \x9D\n", "\xF0\x9F\x98\x80 \xED\xA0\x80"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* s = reinterpret_cast<const char*>(data);
  std::string back;
  if (IsValidUtf8(s, size)) {
    FuzzCheck(EncodeText(s, size, ENC_UTF8, back) && back == std::string(s, size), "UTF-8 stays as it is");
    return 0;
  }
  std::string utf8(Cp1252Utf8Length(s, size), '\0');
  Cp1252ToUtf8(s, size, &utf8[0]);
  FuzzCheck(IsValidUtf8(utf8.data(), utf8.size()), "the conversion gives UTF-8");
  FuzzCheck(EncodeText(utf8.data(), utf8.size(), ENC_CP1252, back), "every converted character encodes");
  FuzzCheck(back == std::string(s, size), "Windows-1252 bytes round-trip");
  return 0;
}
