#include "editor/docbuffer.h"

#include <cstdlib>
#include <cstring>

void DocBuffer::Adopt(char* block, int len, int capacity) {
  free(mBuf);
  mBuf = block;
  mLength = len;
  mGapStart = len;
  mGapEnd = capacity;
  if (len > 0) call_modify_callbacks(0, 0, len, 0, nullptr);
}

char* DocBuffer::Contiguous() {
  if (mGapStart != mLength) move_gap(mLength);
  if (mGapEnd == mGapStart) reallocate_with_gap(mLength, mPreferredGapSize);
  mBuf[mLength] = 0;
  return mBuf;
}

char* DocBuffer::Reset(int n, char fill) {
  if (n != mLength) {
    char* block = static_cast<char*>(malloc(static_cast<size_t>(n) + mPreferredGapSize));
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
