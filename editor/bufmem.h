// Reading a text buffer's memory through the toolkit's public address(): the bytes lie
// in two pieces, before and after the buffer's gap.
#pragma once
#include <FL/Fl_Text_Buffer.H>

#include <string>

#include "core/textspans.h"

// The buffer's text as the two pieces before and after its gap.
TextSpans SpansOf(const Fl_Text_Buffer* buf);
// Length of the part of [a, b) that starts at `a` and lies in one piece of the buffer's
// memory (the rest lies past the gap). a < b.
int PieceLength(const Fl_Text_Buffer* buf, int a, int b);
// Copies [a, b) of `buf` into `out` (which keeps a NUL after the bytes).
void ReadRange(const Fl_Text_Buffer* buf, int a, int b, std::string& out);
// Writes n bytes over [a, a + n) of `buf` in place: length, gap and listeners stay as
// they are (for style letters, whose display the caller redraws).
void WriteRange(Fl_Text_Buffer* buf, int a, const char* in, int n);
// Number of '\n' in [a, b).
int CountNewlines(const Fl_Text_Buffer* buf, int a, int b);
// Position of the first '\n' at or after `pos`, or the length when there is none.
int FindNewline(const Fl_Text_Buffer* buf, int pos);
// True when one of the lines that touch the stretch [from, to] is longer than `limit`
// bytes (without its newline).
bool HasLineLongerThan(const Fl_Text_Buffer* buf, int from, int to, int limit);
