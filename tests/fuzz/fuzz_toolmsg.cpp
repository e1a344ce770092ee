// Tool messages: every line of the input through the message recogniser and the place
// resolver, as the message pane feeds them.
#include "core/toolmsg.h"
#include "fuzz/fuzz.h"

std::vector<std::string> FuzzSeeds() {
  return {
      "blink.c:12: error 20: Undefined identifier 'x'\n",
      "main.c:3:5: warning: unused variable\n",
      "?ASxxxx-Error-<q> in line 7 of blink.asm\n",
      "make: Entering directory '/p/dir'\nsub/a.c:1: error\nmake: Leaving directory '/p/dir'\n",
      "make[1]: Verzeichnis „/p/x“ wird betreten\nIn file included from a.h:2,\n",
      "a.c:99999999999999999999:1: error\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One scanner takes all lines in order, so whatever it keeps from an "Entering directory" line
  // still applies to the lines after it.
  MsgScanner scanner("/p");
  size_t pos = 0;
  // With <= an empty input still gives one empty line, and so does the end after a final newline:
  // "a\n" is scanned as "a" and then "".
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    MsgLine m = scanner.Scan(line);
    FuzzCheck(!m.has_place || m.line >= 0, "a place has no negative line");
    FuzzCheck(m.also.size() <= MsgScanner::kMaxAlso, "at most kMaxAlso other readings");
    ClassifyLine(line);
    // The whole line serves as a path here, however unlike one it looks; the result is not
    // checked.
    ResolvePath("/p", line);
    pos = end + 1;
  }
  return 0;
}
