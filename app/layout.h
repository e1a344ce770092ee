// The main window's layout, the one owner of its geometry: the menu bar on top, the tool
// bar at the left, the status bar at the bottom (rows and columns of Fl_Flex), and
// between them the work area, a tile with the document tabs, the message pane below them
// and the debug pane at their right, with draggable borders. Panes come and go in any
// order and the tabs take their room; a taller window gives its new height to the tabs.
// The window's size, the borders and which panes show are kept between runs.
#pragma once
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>

#include "core/panelayout.h"

// The smallest window: the tool bar's fifteen buttons fit, and so do the tabs beside
// the debug pane and above the message pane.
enum { kWindowMinW = 800, kWindowMinH = 600 };

// The document tabs: every editor fills exactly the area under the tab row, from the
// moment it is added and at every size of the tab group.
class DocTabs : public Fl_Tabs {
 public:
  DocTabs(int X, int Y, int W, int H);
  void resize(int X, int Y, int W, int H) override;
  // Height of the tab row: the label font with room above and below.
  static int TabRowHeight();

 protected:
  int on_insert(Fl_Widget* w, int index) override;

 private:
  void Place(Fl_Widget* w);
};

// The work area: the tabs, the message pane and the debug pane tile it without gaps or
// overlaps. The panes keep their size (the one last dragged) and the tabs take the rest;
// the debug pane opens at most half the width.
class WorkArea : public Fl_Tile {
 public:
  WorkArea(int X, int Y, int W, int H, Fl_Widget* tabs, Fl_Widget* message, Fl_Widget* debug);
  void resize(int X, int Y, int W, int H) override;

  // Shows or hides the message pane or the debug pane. True when the pane went and took
  // the keyboard with it: the caller gives it back to the editor.
  bool Show(Fl_Widget* pane, bool show);
  bool Shown(const Fl_Widget* pane) const;
  // What shows and the panes' wanted sizes. Setting takes the sizes (those above 0) and
  // arranges the area anew; what shows changes only through Show.
  const PaneSizes& Sizes() const { return sizes_; }
  void SetSizes(const PaneSizes& s);
  PaneMinimum Minimum() const;
  // The panes as a fresh start has them: the message pane at its first height.
  static PaneSizes Defaults();

 private:
  static void Dragged(Fl_Widget* w, void*);
  void Arrange();

  Fl_Widget* tabs_;
  Fl_Widget* message_;
  Fl_Widget* debug_;
  PaneSizes sizes_;
  // The debug pane was opened and its border not dragged since: it takes at most half
  // the area. The width Arrange gave it, to tell a drag of its border from another's.
  bool debug_fitted_ = false;
  int shown_debug_w_ = 0;
};

class Fl_Window;
class SettingsStore;

// The window's place at start-up: the kept one, made to fit the screen, or two thirds of
// the screen at the first start; and the kept panes' sizes. Before the window is shown.
// Returns whether the message pane was kept shown.
bool RestoreLayout(Fl_Window* win, WorkArea* area, const SettingsStore& store);
// Keeps the window's place and the panes for the next run.
void KeepLayout(Fl_Window* win, const WorkArea* area, const SettingsStore& store);
