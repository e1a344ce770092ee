// Keeps each document's style buffer filled and in step with its text.
#pragma once
class Fl_Text_Buffer;
class Fl_Widget;
class MyEdi;

// Styles a run of the active document (its file kind and highlighting switch).
void style_parse(const char* text, char* style, int length);
// Rebuilds the active document's whole style buffer.
void style_init();
// Modify callback of a document's text buffer; `cbArg` is its editor.
void style_update(int pos, int nInserted, int nDeleted, int nRestyled, const char* deletedText,
                  void* cbArg);
void style_unfinished_cb(int pos, void* arg);
// Attaches the active style buffer and the style table to editor `e`.
void AttachStyle(MyEdi* e);
