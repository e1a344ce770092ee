#include "app/app.h"

#include "app/mainwindow.h"
#include "workspace/workspace.h"

namespace {

App* current = nullptr;

}  // namespace

App::App() {
  window_.reset(new MainWindow);
  workspace_.reset(new Workspace(*window_));
  window_->Attach(workspace_.get());
  current = this;
}

App::~App() {
  if (current == this) current = nullptr;
  window_->Attach(nullptr);
  workspace_.reset();
  window_.reset();
}

App* App::Current() { return current; }
