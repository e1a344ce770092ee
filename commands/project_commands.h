// The project items of "&Datei": a new project from the active document's folder, open,
// close and the projects opened last.
#pragma once
class Fl_Widget;

// "Neues &Projekt...": asks for the name, offers the folder's sources and opens it.
void cb_NeuesProjekt(Fl_Widget*, void*);
// "P&rojekt öffnen...": a project file chosen with the chooser.
void cb_ProjektOeffnen(Fl_Widget*, void*);
// "Projekt s&chließen...": its documents stay open.
void cb_ProjektSchliessen(Fl_Widget*, void*);
// "Letzte Proje&kte...": a list of the projects opened last to choose from.
void cb_LetzteProjekte(Fl_Widget*, void*);
