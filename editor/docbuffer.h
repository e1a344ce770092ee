// The text and style buffers of a document: the toolkit's gap buffer, plus direct
// access to its memory so that whole files are loaded and styled without copies.
#pragma once
#include <FL/Fl_Text_Buffer.H>

class DocBuffer : public Fl_Text_Buffer {
 public:
  DocBuffer() : Fl_Text_Buffer(0, 1024) {}

  // Takes over `block` (from malloc, `capacity` > `len` bytes) as the content of this
  // empty buffer, without copying, and tells the listeners about the insert.
  void Adopt(char* block, int len, int capacity);

  // The whole content in one piece, followed by a NUL (the gap moves to the end).
  char* Contiguous();

  // Makes the content `n` bytes of `fill`, in one piece and followed by a NUL, and
  // returns it for writing in place. No listener is told: only for style buffers,
  // which have none; callers redraw.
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
