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
class ToolJob;

// The files "In Dateien suchen..." searches: the sources (.c .h .asm .a51 .inc .s) of the
// active document's folder and its sub-folders, or of the start directory before there
// is a document. The one place that decides it.
std::vector<std::string> SearchedFiles(const Documents& docs);
// The folder those files are taken from.
std::string SearchedFolder(const Documents& docs);

class FindJob {
 public:
  // Bytes of work in one slice: about a millisecond.
  static constexpr size_t kSlice = 1u << 20;

  FindJob(Documents& docs, ToolJob& job, LongWork& work);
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
  ToolJob& job_;
  LongWork& work_;
  std::unique_ptr<FindInFiles> find_;
  size_t shown_ = 0;                  // hits put out so far
  std::chrono::steady_clock::time_point begun_;
};
