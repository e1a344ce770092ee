// Placeholder until the tokenizer lands: everything plain.
#include "highlight/tokenizer.h"
int siMod = 0;
int GetToken(char* cC, const char* txt) { cC[0] = txt[0]; cC[1] = 0; return 1; }
void style_parse(const char*, char* style, int length, int, int) {
  for (int i = 0; i < length; ++i) style[i] = 'A';
}
