// Case-insensitive search in a document, from its cursor towards the end of the text.
#pragma once
class MyEdi;

// The last search text, shared by all documents.
extern char suchtext[256];

// Finds `text` from the cursor of `e` on, ignoring case; selects it, puts the cursor
// after it and shows it. False when there is none after the cursor.
bool SearchForward(MyEdi* e, const char* text);
