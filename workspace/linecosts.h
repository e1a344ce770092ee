// The bytes and cycles of each line of a document, read from what the last build left
// beside its source and handed to its column (editor/cost_column.h): for assembler the
// linker's relocated listing base.rst (else the assembler's base.lst), for C the debug
// records of the image the source was linked into (base.cdb, the open project's image's,
// or a makefile's main.cdb for led.c) with the listing base.rst of the assembler file
// SDCC wrote.
#pragma once
class MyEdi;

// Reads them for `e` when those files changed since the last time (a build, a clean, a
// new name); without them the column goes. Lines whose text differs from the one that
// was built show grey from the start: all of them when the source file is newer than
// the build, else those the document changed since it was saved.
void UpdateLineCosts(MyEdi* e);
