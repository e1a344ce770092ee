// The label and variable finders behind the Label and Variable lists.
#include "core/symbols.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {"main:\n\tmov a,#1\nloop: djnz r7,loop\nCOUNT .equ 10\nX = 3\n",
          "int counter;\nstatic unsigned char buf[16], *p;\nvoid main(void) { int local; }\n"
          "__sfr __at(0x80) P0;\n/* int no; */ // int neither;\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Both languages get every input, so assembler text also goes through the C finders and the
  // other way round.
  for (SourceLang lang : {SourceLang::Asm, SourceLang::C}) {
    // The sign is tested first, because a negative position cast to size_t would turn into a huge
    // number. A position equal to the size is accepted.
    for (const Symbol& s : FindLabels(text, lang)) FuzzCheck(s.pos >= 0 && static_cast<size_t>(s.pos) <= size, "a label lies in the text");
    for (const Symbol& s : FindVariables(text, lang)) FuzzCheck(s.pos >= 0 && static_cast<size_t>(s.pos) <= size, "a variable lies in the text");
  }
  return 0;
}
