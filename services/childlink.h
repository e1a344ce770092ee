// A child process on pipes, served from the toolkit's event loop: its standard input is
// written and its standard output and error are read without ever blocking the window.
// The simulator session talks to s51 through this interface only, so a shared process
// runner can take its place.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChildLink {
 public:
  virtual ~ChildLink() = default;
  // Starts argv[0], looked up on PATH, with the other words as its arguments. False, with
  // the errno value in `error`, when it cannot be started (ENOENT: no such program).
  virtual bool Start(const std::vector<std::string>& argv, int* error) = 0;
  // Queues bytes for the child's standard input.
  virtual void Send(const std::string& bytes) = 0;
  // Ends the child and everything it started, at once; no callbacks afterwards.
  virtual void Terminate() = 0;
  virtual bool Running() const = 0;
  virtual pid_t pid() const = 0;

  std::function<void(const char* data, size_t n)> on_output;  // standard output
  std::function<void(const char* data, size_t n)> on_errors;  // standard error
  std::function<void(int wait_status)> on_exit;  // once the child has ended by itself
};

// The child in a process group of its own on three pipes, watched with Fl::add_fd.
std::unique_ptr<ChildLink> MakePipeLink();
