/*
 * Builds the window before the workspace that refers to it, and takes them down in reverse.
 */
#include "app/app.h"

#include "app/keys.h"
#include "app/mainwindow.h"
#include "app/menu.h"
#include "workspace/workspace.h"

namespace {

App* current = nullptr;

}  // namespace

App::App() {
  SetMenuShortcuts(menu_mmenu);
  window_.reset(new MainWindow(menu_mmenu));
  InstallWindowKeys();
  workspace_.reset(new Workspace(*window_));
  window_->Attach(workspace_.get());
  current = this;
}

App::~App() {
  // A newer App may already have taken this place.
  if (current == this) current = nullptr;
  window_->Attach(nullptr);
  workspace_.reset();
  window_.reset();
}

App* App::Current() { return current; }
