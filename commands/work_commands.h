// Stopping long work: an open, a save, a replace-all or a find in files (Escape while it runs).
#pragma once
class Fl_Widget;

void cb_CancelWork(Fl_Widget*, void*);
