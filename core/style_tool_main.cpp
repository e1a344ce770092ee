// quarzwerk-style: prints the style letters the highlighter gives standard input.
//
//   quarzwerk-style KIND < file
//
// KIND is the file kind 0..3 (1 assembler, 2 C source, 3 header, 0 unknown). The whole
// input is styled as one run with highlighting on, from plain letters and no open block
// comment; the letters are printed on one line.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/tokenizer.h"

int main(int argc, char** argv) {
  if (argc != 2 || strlen(argv[1]) != 1 || argv[1][0] < '0' || argv[1][0] > '3') {
    fprintf(stderr, "usage: %s KIND < file\n  KIND: 0 unknown, 1 assembler, 2 C source, 3 header\n",
            argc > 0 ? argv[0] : "quarzwerk-style");
    return 2;
  }
  const int kind = argv[1][0] - '0';

  std::string text;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, got);
  if (ferror(stdin)) {
    perror("quarzwerk-style: standard input");
    return 1;
  }
  if (text.size() > static_cast<size_t>(INT_MAX)) {
    fprintf(stderr, "quarzwerk-style: input too large\n");
    return 1;
  }

  // std::string keeps a NUL after its characters, as style_parse expects.
  std::string style(text.size(), 'A');
  siMod = 0;
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()), kind, 1);

  style.push_back('\n');
  if (fwrite(style.data(), 1, style.size(), stdout) != style.size() || fflush(stdout) != 0) {
    perror("quarzwerk-style: standard output");
    return 1;
  }
  return 0;
}
