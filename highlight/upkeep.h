// Keeps each document's style buffer filled and in step with its text.
#pragma once
class Fl_Text_Buffer;
class Fl_Widget;
class MyEdi;

// Styles a run of the active document (its file kind and highlighting switch).
void style_parse(const char* text, char* style, int length);
// Rebuilds the active document's whole style buffer and marks its bookmarks.
void style_init();
// Modify callback of a document's text buffer; `cbArg` is its editor. Moves the
// bookmarks and restyles the changed lines, and the lines after them as far as the
// change reaches, so that the letters are always those a rebuild would give (with the
// bookmarks marked); redraws only the restyled range.
void style_update(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                  void* cbArg);
void style_unfinished_cb(int pos, void* arg);
// Attaches the active style buffer and the style table to editor `e`.
void AttachStyle(MyEdi* e);
