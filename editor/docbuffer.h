// The text and style buffers of a document: the toolkit's gap buffer, plus direct
// access to its memory so that whole files are loaded and styled without copies.
#pragma once
#include <FL/Fl_Text_Buffer.H>

#include <cstddef>

class DocBuffer : public Fl_Text_Buffer {
 public:
  DocBuffer() : Fl_Text_Buffer(0, 1024) {}

  // Takes over `block` (from malloc, `capacity` > `len` bytes) as the content of this
  // empty buffer, without copying, and tells the listeners about the insert. Returns
  // false, taking nothing, when the block does not fit the buffer's int positions.
  bool Adopt(char* block, size_t len, size_t capacity);

  // The whole content in one piece, followed by a NUL (the gap moves to the end).
  char* Contiguous();

  // Makes the content `n` bytes of `fill`, in one piece and followed by a NUL, and
  // returns it for writing in place. No listener is told: only for style buffers,
  // which have none; callers redraw. Null, with the buffer unchanged, when the memory
  // cannot be had.
  char* Reset(int n, char fill);

  // True when one of the lines that touch the stretch [from, to] is longer than
  // `limit` bytes (without its newline). Scans those lines with memchr.
  bool HasLineLongerThan(int from, int to, int limit) const;

 private:
  // Position of the first '\n' at or after `pos`, or the length when there is none.
  int NextNewline(int pos) const;
};

// The document buffers are always DocBuffers.
inline DocBuffer* Doc(Fl_Text_Buffer* b) { return static_cast<DocBuffer*>(b); }
