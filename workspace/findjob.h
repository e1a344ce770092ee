// "In Dateien suchen...": which files are searched, and the search through them in slices
// from the event loop, each matching line a place in the tool job's output, so that F8
// and a click go to it like to any tool message. Documents with unsaved changes are
// searched as the editor holds them.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class Documents;
class FindInFiles;
class LongWork;
class ProjectState;
class ToolJob;

// The files "In Dateien suchen..." searches, the one place that decides it: with a
// project open, its sources and then the other sources (.c .h .asm .a51 .inc .s) of its
// folder and the folders below (its headers and includes); without one, the sources of
// the active document's folder and the folders below, or of the start directory before
// there is a document.
std::vector<std::string> SearchedFiles(const Documents& docs, const ProjectState& project);
// The folder they are searched from: the project's, else that of those files.
std::string SearchedFolder(const Documents& docs, const ProjectState& project);

class FindJob {
 public:
  // Bytes of work in one slice: about a millisecond.
  static constexpr size_t kSlice = 1u << 20;

  FindJob(Documents& docs, const ProjectState& project, ToolJob& job, LongWork& work);
  ~FindJob();
  FindJob(const FindJob&) = delete;
  FindJob& operator=(const FindJob&) = delete;

  // Starts the search for `needle` (ignoring case) through SearchedFiles. Refused (false)
  // while a tool or another search runs; the tool job says so.
  bool Start(const std::string& needle);
  bool Running() const { return static_cast<bool>(find_); }

 private:
  bool Slice();
  void Done(bool cancelled);

  Documents& docs_;
  const ProjectState& project_;
  ToolJob& job_;
  LongWork& work_;
  std::unique_ptr<FindInFiles> find_;
  size_t shown_ = 0;                  // hits put out so far
  std::chrono::steady_clock::time_point begun_;
};
