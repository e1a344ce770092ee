#include "services/toolrunner.h"

#include <FL/Fl.H>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "core/textfile.h"

namespace {

// Seconds between two looks at the child with waitpid.
constexpr double kPoll = 0.02;
// How long the pipes may stay open after the child has ended (a background process it
// left behind still holds them); then the step ends anyway.
constexpr double kLinger = 0.5;
// Bytes read from one pipe per call, so that a flood of output leaves the loop turning.
constexpr size_t kChunk = 65536;

// What the child reports through its exec pipe when it cannot become the tool.
struct ChildFailure {
  int stage;  // 1 folder, 2 exec, 3 set-up
  int err;
};

void WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Marks every descriptor from 3 upwards close-on-exec, so the tool inherits only its
// three standard streams (the X connection and other pipes stay with the program).
void CloseOnExecFrom3() {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
  long max = sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 65536) max = 65536;
  for (int fd = 3; fd < max; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

ToolRunner::ToolRunner() = default;

ToolRunner::~ToolRunner() {
  Fl::remove_timeout(PollCb, this);
  Fl::remove_timeout(LingerCb, this);
  Fl::remove_timeout(KillCb, this);
  for (int s = 0; s < 2; ++s) {
    if (fd_[s] >= 0) {
      Fl::remove_fd(fd_[s]);
      close(fd_[s]);
    }
    if (copy_fd_[s] >= 0) close(copy_fd_[s]);
  }
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    if (!exited_) waitpid(pid_, nullptr, 0);
  }
  if (doomed_group_ > 0) kill(-doomed_group_, SIGKILL);
}

bool ToolRunner::Start(std::vector<RunStep> steps, bool stop_at_failure) {
  if (running_ || steps.empty()) return false;
  // A group stopped before and still within its grace period goes now.
  KillGroupNow();
  steps_ = std::move(steps);
  stop_at_failure_ = stop_at_failure;
  index_ = 0;
  running_ = true;
  stop_requested_ = false;
  halt_ = false;
  failed_ = false;
  any_output_ = false;
  first_failure_ = RunResult();
  run_start_ = Clock::now();
  StartStep();
  return true;
}

void ToolRunner::StartStep() {
  const RunStep& st = steps_[index_];
  step_ = RunResult();
  step_start_ = Clock::now();
  exited_ = false;
  lingering_ = false;
  partial_[0].clear();
  partial_[1].clear();
  if (on_step) on_step(index_, st);

  RunResult fail;
  fail.how = RunResult::How::NotStarted;
  if (stop_requested_) {  // stopped from inside on_step
    StepDone(fail);
    return;
  }

  // The copy files are opened first, as the shell opens its redirections before it runs
  // the program: a file that cannot be written keeps the step from running.
  const RunCopy* copies[2] = {&st.out_copy, &st.err_copy};
  for (int s = 0; s < 2; ++s) {
    if (copies[s]->path.empty()) continue;
    // As Open looks at a file: a FIFO never blocks the window, a link is not written
    // through, a device is not touched.
    std::string problem;
    copy_fd_[s] = OpenSideFile(copies[s]->path.c_str(), copies[s]->append, &problem);
    if (copy_fd_[s] < 0) {
      fail.fault = RunFault::File;
      fail.code = errno;
      fail.what = copies[s]->path;
      fail.problem = problem;
      for (int& fd : copy_fd_)
        if (fd >= 0) close(fd), fd = -1;
      StepDone(fail);
      return;
    }
  }

  // Everything the child needs is prepared before fork, so the child only calls
  // async-signal-safe functions.
  std::vector<std::string> words = st.argv;
  if (words.empty()) words = {"sh", "-c", st.line};
  const char* program = st.argv.empty() ? "/bin/sh" : st.argv[0].c_str();
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const char* folder = st.folder.empty() ? nullptr : st.folder.c_str();

  int out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    fail.fault = RunFault::System;
    fail.code = errno;
    for (int fd : {out[0], out[1], err[0], err[1], report[0], report[1]})
      if (fd >= 0) close(fd);
    for (int& fd : copy_fd_)
      if (fd >= 0) close(fd), fd = -1;
    StepDone(fail);
    return;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
      signal(sig, SIG_DFL);
    ChildFailure f{3, 0};
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) {
      f.err = errno;
      WriteAll(report[1], &f, sizeof f);
      _exit(127);
    }
    if (folder && chdir(folder) != 0) {
      f = {1, errno};
      WriteAll(report[1], &f, sizeof f);
      _exit(127);
    }
    CloseOnExecFrom3();
    execvp(program, argv.data());
    f = {2, errno};
    WriteAll(report[1], &f, sizeof f);
    _exit(127);
  }

  close(out[1]);
  close(err[1]);
  close(report[1]);
  if (pid < 0) {
    fail.fault = RunFault::System;
    fail.code = errno;
    close(out[0]);
    close(err[0]);
    close(report[0]);
    for (int& fd : copy_fd_)
      if (fd >= 0) close(fd), fd = -1;
    StepDone(fail);
    return;
  }
  // Also from this side, so that a Stop() right after the start reaches the group.
  setpgid(pid, pid);

  // The exec pipe closes on a successful exec and carries the reason otherwise.
  ChildFailure f{0, 0};
  ssize_t got;
  do got = read(report[0], &f, sizeof f);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof f)) {
    waitpid(pid, nullptr, 0);
    close(out[0]);
    close(err[0]);
    for (int& fd : copy_fd_)
      if (fd >= 0) close(fd), fd = -1;
    fail.code = f.err;
    fail.fault = f.stage == 1 ? RunFault::Folder : f.stage == 2 ? RunFault::Program : RunFault::System;
    fail.what = f.stage == 1 ? st.folder : f.stage == 2 ? program : "";
    StepDone(fail);
    return;
  }

  pid_ = pid;
  fd_[0] = out[0];
  fd_[1] = err[0];
  for (int s = 0; s < 2; ++s) {
    fcntl(fd_[s], F_SETFL, fcntl(fd_[s], F_GETFL) | O_NONBLOCK);
    Fl::add_fd(fd_[s], FL_READ, ReadCb, this);
  }
  Fl::add_timeout(kPoll, PollCb, this);
}

void ToolRunner::ReadCb(int fd, void* self) { static_cast<ToolRunner*>(self)->OnReadable(fd); }

void ToolRunner::OnReadable(int fd) {
  const int s = fd == fd_[0] ? 0 : fd == fd_[1] ? 1 : -1;
  // A callback that runs a nested event loop must not see later lines before the
  // earlier ones are delivered: the pipe waits until it returns.
  if (s < 0 || feeding_) return;
  static char buf[kChunk];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    Feed(s, buf, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    CloseStream(s);
    CheckEnd();
  }
}

void ToolRunner::Feed(int s, const char* data, size_t n) {
  feeding_ = true;
  step_.silent = false;
  any_output_ = true;
  if (copy_fd_[s] >= 0) {
    size_t left = n;
    const char* p = data;
    while (left > 0) {
      ssize_t w = write(copy_fd_[s], p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const RunStep& st = steps_[index_];
        step_.copy_error = (s == 0 ? st.out_copy : st.err_copy).path;
        break;
      }
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
  std::string& part = partial_[s];
  const char* end = data + n;
  while (data < end) {
    const char* nl = static_cast<const char*>(memchr(data, '\n', end - data));
    if (!nl) {
      part.append(data, end);
      break;
    }
    if (part.empty()) {
      Deliver(s, data, nl - data);
    } else {
      part.append(data, nl);
      std::string line;
      line.swap(part);
      Deliver(s, line.data(), line.size());
    }
    data = nl + 1;
  }
  while (part.size() >= kMaxLine) {
    std::string piece = part.substr(0, kMaxLine);
    part.erase(0, kMaxLine);
    Deliver(s, piece.data(), piece.size());
  }
  feeding_ = false;
}

void ToolRunner::Deliver(int s, const char* data, size_t n) {
  if (n > 0 && data[n - 1] == '\r') --n;
  if (on_line) on_line(static_cast<RunStream>(s), std::string(data, n));
}

void ToolRunner::CloseStream(int s) {
  if (fd_[s] < 0) return;
  Fl::remove_fd(fd_[s]);
  close(fd_[s]);
  fd_[s] = -1;
  if (copy_fd_[s] >= 0) {
    close(copy_fd_[s]);
    copy_fd_[s] = -1;
  }
  if (!partial_[s].empty()) {
    std::string line;
    line.swap(partial_[s]);
    Deliver(s, line.data(), line.size());
  }
}

// Reads what a pipe still holds without waiting, then closes it.
void ToolRunner::DrainAndClose(int s) {
  static char buf[kChunk];
  for (int rounds = 0; fd_[s] >= 0 && rounds < 64; ++rounds) {
    ssize_t n = read(fd_[s], buf, sizeof buf);
    if (n <= 0) break;
    Feed(s, buf, static_cast<size_t>(n));
  }
  CloseStream(s);
}

void ToolRunner::PollCb(void* self) {
  ToolRunner* r = static_cast<ToolRunner*>(self);
  if (r->pid_ <= 0 || r->exited_) return;
  if (r->feeding_) {
    Fl::repeat_timeout(kPoll, PollCb, self);
    return;
  }
  int status = 0;
  pid_t got = waitpid(r->pid_, &status, WNOHANG);
  if (got == r->pid_ || (got < 0 && errno == ECHILD)) {
    r->exited_ = true;
    r->wait_status_ = got == r->pid_ ? status : 0;
    r->CheckEnd();
  } else {
    Fl::repeat_timeout(kPoll, PollCb, self);
  }
}

void ToolRunner::CheckEnd() {
  if (pid_ <= 0 || !exited_) return;
  if (fd_[0] >= 0 || fd_[1] >= 0) {
    // The child has ended but something it started still holds the pipes.
    if (!lingering_) {
      lingering_ = true;
      Fl::add_timeout(kLinger, LingerCb, this);
    }
    return;
  }
  Fl::remove_timeout(LingerCb, this);
  Fl::remove_timeout(PollCb, this);
  RunResult r = step_;
  if (WIFSIGNALED(wait_status_)) {
    r.how = RunResult::How::Signalled;
    r.code = WTERMSIG(wait_status_);
  } else {
    r.how = RunResult::How::Exited;
    r.code = WEXITSTATUS(wait_status_);
  }
  // Whatever else is left in the group was started by the tool (a "sleep &" in a
  // makefile) and ends with it: SIGTERM now, SIGKILL when the grace period ends (or when
  // the program ends, see the destructor), unless the group is empty by then.
  if (kill(-pid_, 0) == 0) {
    kill(-pid_, SIGTERM);
    if (doomed_group_ != pid_) {
      KillGroupNow();
      doomed_group_ = pid_;
      Fl::add_timeout(grace_, KillCb, this);
    }
  } else if (doomed_group_ == pid_) {
    Fl::remove_timeout(KillCb, this);
    doomed_group_ = -1;
  }
  pid_ = -1;
  StepDone(r);
}

void ToolRunner::LingerCb(void* self) {
  ToolRunner* r = static_cast<ToolRunner*>(self);
  if (r->feeding_) {
    Fl::repeat_timeout(kPoll, LingerCb, self);
    return;
  }
  r->lingering_ = false;
  for (int s = 0; s < 2; ++s)
    if (r->fd_[s] >= 0) r->DrainAndClose(s);
  r->CheckEnd();
}

void ToolRunner::StepDone(RunResult r) {
  r.stopped = stop_requested_;
  r.seconds = Seconds(Clock::now() - step_start_);
  if (on_step_end) on_step_end(index_, r);
  if (!r.Ok() && !failed_) {
    failed_ = true;
    first_failure_ = r;
  }
  ++index_;
  if (stop_requested_ || halt_ || index_ >= steps_.size() || (failed_ && stop_at_failure_)) {
    RunResult total = failed_ ? first_failure_ : r;
    total.stopped = stop_requested_;
    total.silent = !any_output_;
    total.seconds = Seconds(Clock::now() - run_start_);
    running_ = false;
    if (on_end) on_end(total);
    return;
  }
  StartStep();
}

void ToolRunner::Stop() {
  if (!running_) return;
  stop_requested_ = true;
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  if (doomed_group_ != pid_) {
    KillGroupNow();
    doomed_group_ = pid_;
    Fl::add_timeout(grace_, KillCb, this);
  }
}

void ToolRunner::KillCb(void* self) {
  ToolRunner* r = static_cast<ToolRunner*>(self);
  if (r->doomed_group_ > 0) kill(-r->doomed_group_, SIGKILL);
  r->doomed_group_ = -1;
}

void ToolRunner::KillGroupNow() {
  if (doomed_group_ <= 0) return;
  Fl::remove_timeout(KillCb, this);
  KillCb(this);
}
