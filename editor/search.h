// Case-insensitive search in a document, from its cursor towards the end of the text.
#pragma once
class MyEdi;

// The last search text, shared by all documents.
extern char suchtext[1024];
// Keeps `s` as the last search text; one that does not fit is cut at the last whole
// character that does.
void SetSearchText(const char* s);

// Finds `text` from the cursor of `e` on, ignoring case; selects it, puts the cursor
// after it and shows it. False when there is none after the cursor.
bool SearchForward(MyEdi* e, const char* text);
