// Width of the line-number column, so that the last line's number always shows whole.
#pragma once

// Digits needed for line numbers up to `lastLine`; at least 4, so that short files keep
// the familiar column and it only grows once a file passes line 9999.
int LineNumberDigits(int lastLine);

// Pixels of a column showing numbers up to `lastLine` when a digit is `digitWidth` pixels
// wide: the digits plus the margins the text display keeps on both sides of a number.
int LineNumberColumnWidth(int lastLine, int digitWidth);
