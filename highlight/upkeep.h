// Keeps each document's style buffer filled and in step with its text.
#pragma once
class MyEdi;

// Rebuilds the whole style buffer of `e` from its text (or from `text`, when given: the
// same bytes as the buffer's, NUL-terminated, which spares a copy) for its kind and
// highlighting switch, and marks its bookmarks.
void style_init(MyEdi* e, const char* text = nullptr);
// Modify callback of a document's text buffer; `cbArg` is its editor. Moves the
// bookmarks and restyles the changed lines, and the lines after them as far as the
// change reaches, so that the letters are always those a rebuild would give (with the
// bookmarks marked); redraws only the restyled range.
void style_update(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                  void* cbArg);
void style_unfinished_cb(int pos, void* arg);
// Shows the style buffer of `e` through the style table in its display.
void AttachStyle(MyEdi* e);
