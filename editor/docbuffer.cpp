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
