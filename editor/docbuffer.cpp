/*
 * Works directly on the gap buffer's memory to load, fill and scan a document without copying it
 * through the public interface. Text lies in mBuf before mGapStart and from mGapEnd on, and
 * mLength counts it without the gap. Adopt and Reset replace the block and put the gap at the end.
 */
#include "editor/docbuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>

bool DocBuffer::Adopt(char* block, size_t len, size_t capacity) {
  // Capacity must exceed the length so that the gap has at least one byte. On false the block
  // still belongs to the caller; on success the buffer owns it and releases it with free(), so it
  // must come from malloc().
  if (!block || capacity <= len || capacity > static_cast<size_t>(INT_MAX)) return false;
  free(mBuf);
  mBuf = block;
  mLength = static_cast<int>(len);
  mGapStart = mLength;
  mGapEnd = static_cast<int>(capacity);
  if (len > 0) call_modify_callbacks(0, 0, mLength, 0, nullptr);
  return true;
}

char* DocBuffer::Contiguous() {
  if (mGapStart != mLength) move_gap(mLength);
  if (mGapEnd == mGapStart) reallocate_with_gap(mLength, mPreferredGapSize);
  // The NUL goes into the gap's first byte, outside the text, which is why an empty gap is
  // enlarged first.
  mBuf[mLength] = 0;
  return mBuf;
}

char* DocBuffer::Reset(int n, char fill) {
  if (n < 0 || n > INT_MAX - mPreferredGapSize) return nullptr;
  if (n != mLength) {
    char* block = static_cast<char*>(malloc(static_cast<size_t>(n) + mPreferredGapSize));
    if (!block) return nullptr;
    free(mBuf);
    mBuf = block;
    mLength = n;
    mGapStart = n;
    mGapEnd = n + mPreferredGapSize;
  }
  char* p = Contiguous();
  memset(p, fill, static_cast<size_t>(n));
  return p;
}

int DocBuffer::NextNewline(int pos) const {
  if (pos < mGapStart) {
    const void* hit = memchr(mBuf + pos, '\n', static_cast<size_t>(mGapStart - pos));
    if (hit) return static_cast<int>(static_cast<const char*>(hit) - mBuf);
    pos = mGapStart;
  }
  // Past the gap, memory index and position differ by the gap's size: with a gap from 4 to 10, a
  // hit at index 12 is position 6.
  const int gap = mGapEnd - mGapStart;
  const void* hit = memchr(mBuf + pos + gap, '\n', static_cast<size_t>(mLength - pos));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - mBuf) - gap : mLength;
}

bool DocBuffer::HasLineLongerThan(int from, int to, int limit) const {
  if (from < 0) from = 0;
  if (to > mLength) to = mLength;
  int start = line_start(from);
  for (;;) {
    int end = NextNewline(start);
    if (end - start > limit) return true;
    if (end >= to || end >= mLength) return false;
    start = end + 1;
  }
}
