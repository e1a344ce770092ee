// Bookmarks of a document: marks in its style buffer, shifting with the text.
#pragma once
class MyEdi;

// Moves the bookmarks of `e` for a change of the text at `pos`.
void LZShift(MyEdi* e, int pos, int nInserted, int nDeleted);
// Writes the bookmark style 'B' at every bookmark of `e` into the active style buffer.
void LZMarkAll(MyEdi* e);
