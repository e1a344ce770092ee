// Test helpers: the real main window under the test display, temporary folders, files.
#pragma once
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "app/layout.h"
#include "app/mainwindow.h"
#include "editor/MyEdi.h"
#include "workspace/workspace.h"

// Makes the program (its workspace and its main window) and shows the window, as
// start-up does; a later call makes it anew (ResetApp()).
void StartApp();
// The program StartApp made: its workspace and window, the active document (null without
// one) with its text and style buffers, the tabs and the menu bar.
Workspace& Ws();
MainWindow* Win();
MyEdi* Active();
class Fl_Text_Buffer* ActiveText();
class Fl_Text_Buffer* ActiveStyles();
DocTabs* Tabs();
Fl_Menu_Bar* Menu();
// A key as the main window gets it when no widget takes it: the menu bar's shortcuts
// first, then the window's own keys (F3, F8, the debugger's).
void PressShortcut(int key, int state = 0);
// A key pressed and released in editor `e`, through its own key handling; a key the
// editor does not take goes on to the window as a shortcut, as the toolkit sends it.
void KeyInEditor(MyEdi* e, int key, const char* text = "", int state = 0);
// Each character of `s` typed so.
void TypeInEditor(MyEdi* e, const std::string& s);
// Lets the toolkit process pending events and redraws (a few rounds).
void Pump(double seconds = 0.05);
// Lets the toolkit process events until `done` holds or `seconds` have passed; returns
// its last answer.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5);

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const char* name_part = "qw");
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Runs a shell command line in `dir`, its output discarded; true when it succeeded.
bool RunIn(const std::string& dir, const std::string& line);

// Opens `path` through "&Oeffnen..." with the chooser answered; null when it is refused.
MyEdi* OpenTab(const std::string& path);
// Writes `text` to `path` first.
MyEdi* OpenTab(const std::string& path, const std::string& text);
// Whole content of a buffer.
std::string BufText(class Fl_Text_Buffer* b);
// The selected text of a buffer.
std::string SelectedText(class Fl_Text_Buffer* b);
// Text and styles of the active document.
std::string Text();
std::string Styles();

// What a shell command writes on its standard output.
std::string ShellOutput(const std::string& command);

// Limits the size of files this process writes, for as long as the object lives. The
// test leaves SIGXFSZ alone: the program itself must turn the signal into a failed
// write (EFBIG) instead of being ended by it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_;
};
