// The program: its main window and its workspace, the two owners of all its state. Start-up
// makes one; a test makes a new one to start from a fresh program.
#pragma once
#include <memory>

class MainWindow;
class Workspace;

class App {
 public:
  // Builds the window (not shown yet) and the workspace it shows.
  App();
  // The workspace goes first (it closes every document), then the window.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The program's one App; null before start-up made it or after it went.
  static App* Current();

  MainWindow& window() { return *window_; }
  Workspace& workspace() { return *workspace_; }

 private:
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Workspace> workspace_;
};
