#pragma once
// The last search text, shared by all documents.
extern char suchtext[256];
