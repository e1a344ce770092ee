// The tokenizer and line styler, on plain character arrays.
#pragma once

// Block-comment state: 1 while a block comment is open. Program-wide; it survives from
// one call of style_parse to the next.
extern int siMod;

// Copies the word at `txt` lower-cased into `cC` (257 bytes) and returns how many
// characters of `txt` it covers (at least 1).
int GetToken(char* cC, const char* txt);

// Rewrites the `length` style letters of `style` for `text` (NUL-terminated after
// `length` characters). `kind` is the file kind (only 2, C source, changes the rules),
// `highlight` the document's highlighting switch.
void style_parse(const char* text, char* style, int length, int kind, int highlight);
