// Bookmarks of a document: marks in its style buffer, shifting with the text.
//
// A marked character shows 'B'; its bookmark keeps in `cStyle` the letter the styler
// gives that character, so that taking the mark off shows exactly that letter. Whoever
// rewrites letters under a bookmark takes the marks off first and puts them back after.
#pragma once
#include <vector>

class MyEdi;

class MarkMover;
// Moves the bookmarks of `e` through a change of the text.
void LZShift(MyEdi* e, MarkMover& mover);
// Puts 'B' at every bookmark of `e` inside its style buffer; a bookmark whose character
// shows another letter first keeps that letter. Marking twice changes nothing.
void LZMarkAll(MyEdi* e);
// Gives every marked character of `e` its kept letter back (the inverse of LZMarkAll).
void LZUnmarkAll(MyEdi* e);
// Sets a bookmark at `p`, or removes every bookmark there (the character shows its
// letter again).
void LZToggle(MyEdi* e, int p);
// Removes every bookmark of `e`.
void LZClear(MyEdi* e);
// The bookmark positions of `e`, in the order they were set.
std::vector<int> LZPositions(const MyEdi* e);
