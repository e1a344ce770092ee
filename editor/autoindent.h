// Auto-indent: Enter (and the keypad's Enter) starts the new line with the blanks and
// tabs that begin the line it was pressed in, as that line has them (up to the cursor),
// while the editor's sense says so (EditorSense::auto_indent); otherwise a plain Enter.
#pragma once
class MyEdi;

// Binds Enter of `e` to the indenting Enter. Once per editor.
void InstallAutoIndent(MyEdi* e);
