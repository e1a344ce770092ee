// Runs tool programs as child processes inside the toolkit's event loop, without threads:
// each step starts in a process group of its own in a given folder, its standard output
// and standard error come back line by line through non-blocking pipes watched with
// Fl::add_fd, its end is collected with a non-blocking waitpid. When a step ends, whatever
// it left running in its group is stopped as well. One run at a time; a run
// is one step or a sequence of steps, each started when the one before has ended.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

enum class RunStream { Out = 0, Err = 1 };

// A file that also receives every byte of a stream, exactly as the shell's "1>" / "2>"
// (created or emptied) or "1>>" / "2>>" (appended) would have written it.
struct RunCopy {
  std::string path;  // empty: no copy
  bool append = false;
};

struct RunStep {
  std::string line;               // shell line for /bin/sh -c; used when argv is empty
  std::vector<std::string> argv;  // program (searched on PATH) and arguments, no shell
  std::string folder;             // working folder; empty: the program's own
  RunCopy out_copy;
  RunCopy err_copy;
};

// Why a step could not be started.
enum class RunFault {
  NoFault,
  Folder,   // the working folder cannot be entered
  Program,  // the program (or /bin/sh) cannot be executed
  File,     // a copy file cannot be opened
  System,   // no pipe or process could be made
};

struct RunResult {
  enum class How { Exited, Signalled, NotStarted };
  How how = How::Exited;
  int code = 0;            // exit status, signal number, or errno when not started
  RunFault fault = RunFault::NoFault;
  std::string what;        // the folder, program or file a fault names
  std::string problem;     // for a copy file: why it was refused, in words
  bool stopped = false;    // ended by Stop()
  bool silent = true;      // wrote nothing on either stream
  std::string copy_error;  // a copy file that could not be written completely
  double seconds = 0;      // from the start to the end (of the step or the whole run)
  bool Ok() const { return how == How::Exited && code == 0 && !stopped; }
};

class ToolRunner {
 public:
  // A step begins (before any of its lines).
  std::function<void(size_t step, const RunStep&)> on_step;
  // One line of a stream, without its line end ("\n" or "\r\n"). Lines of one stream come
  // in the order written; a last line without a final newline comes when its stream
  // closes; an endless line is cut into pieces of kMaxLine bytes.
  std::function<void(RunStream, const std::string&)> on_line;
  // A step has ended (or could not be started).
  std::function<void(size_t step, const RunResult&)> on_step_end;
  // The run has ended: the result of its first step that failed (of the last one when all
  // succeeded), `silent` only when no step wrote anything, `seconds` over the whole run.
  // The runner is idle again here, so this may start the next run.
  std::function<void(const RunResult&)> on_end;

  static constexpr size_t kMaxLine = 16384;

  ToolRunner();
  // A run still going is killed (SIGKILL to its group) and collected, without callbacks;
  // so is what an ended step left behind in its group.
  // Not to be called from inside one of the callbacks.
  ~ToolRunner();
  ToolRunner(const ToolRunner&) = delete;
  ToolRunner& operator=(const ToolRunner&) = delete;

  // Starts the steps; false (and nothing started) while a run is going or without steps.
  // A step runs after the one before has ended, whatever its outcome, unless
  // `stop_at_failure` is set.
  bool Start(std::vector<RunStep> steps, bool stop_at_failure = false);
  bool Start(RunStep step) { return Start(std::vector<RunStep>{std::move(step)}); }
  // Stops the run: SIGTERM to the step's process group, SIGKILL after the grace period;
  // later steps do not start. The end is still reported through the callbacks.
  void Stop();
  // From on_step_end: no further step starts; the run ends with the step that ended.
  void Halt() { halt_ = true; }
  bool Running() const { return running_; }
  // Seconds between SIGTERM and SIGKILL (default 2).
  void SetGrace(double seconds) { grace_ = seconds; }

 private:
  using Clock = std::chrono::steady_clock;

  void StartStep();
  void StepDone(RunResult r);
  void OnReadable(int fd);
  void Feed(int s, const char* data, size_t n);
  void Deliver(int s, const char* data, size_t n);
  void CloseStream(int s);
  void DrainAndClose(int s);
  void CheckEnd();
  void KillGroupNow();
  static void ReadCb(int fd, void* self);
  static void PollCb(void* self);
  static void LingerCb(void* self);
  static void KillCb(void* self);

  std::vector<RunStep> steps_;
  size_t index_ = 0;
  bool stop_at_failure_ = false;
  bool running_ = false;
  bool stop_requested_ = false;
  bool halt_ = false;
  double grace_ = 2.0;

  int pid_ = -1;
  bool exited_ = false;
  int wait_status_ = 0;
  bool lingering_ = false;
  bool feeding_ = false;
  int fd_[2] = {-1, -1};
  int copy_fd_[2] = {-1, -1};
  std::string partial_[2];
  RunResult step_;  // the step going on: silent, copy_error, stopped
  Clock::time_point step_start_;
  Clock::time_point run_start_;
  RunResult first_failure_;
  bool failed_ = false;
  bool any_output_ = false;

  int doomed_group_ = -1;  // a stopped group that gets SIGKILL when the grace period ends
};
