// Replacing text in a buffer, matching without regard to case as the search does.
#pragma once
#include <cstddef>

#include "core/textfile.h"

class Fl_Text_Buffer;
class LongWork;

// Finds `needle` at or after byte position `from`, comparing characters in either case
// (NoCaseSearch, core/textsearch.h). On success stores
// the match's first byte in *start and the byte after it in *end. An empty needle is
// never found.
bool FindNoCase(const Fl_Text_Buffer* b, int from, const char* needle, int* start, int* end);

// Replaces the first match of `needle` at or after `from` with `replacement`, one step
// for undo. On success stores the span the replacement now takes in *start and *end.
bool ReplaceNext(Fl_Text_Buffer* b, int from, const char* needle, const char* replacement,
                 int* start, int* end);

// Replaces every match of `needle` with `replacement` and returns how many there were.
// Matches are taken from left to right and never overlap: after a match the next one is
// looked for behind it ("aa" in "aaaa" matches twice, in "aaa" once). The replacement is
// inserted as written, whatever the case of each match. All of it is one change of the
// buffer from the first match to the end of the last, so one undo takes it back. With
// `cursor`, the position it points at is moved along with the text before it (a
// position inside a match goes to the end of that match's replacement). A text that
// would grow longer than `limit` bytes is left as it is: -1. With `work`, finding the
// matches and making the new text are steps of long work; cancelled there, nothing
// changes: -2. The one change of the buffer at the end is not cut short.
int ReplaceAll(Fl_Text_Buffer* b, const char* needle, const char* replacement,
               int* cursor = nullptr, size_t limit = kMaxTextLength, LongWork* work = nullptr);
