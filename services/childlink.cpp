#include "services/childlink.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

class PipeLink : public ChildLink {
 public:
  ~PipeLink() override {
    *alive_ = false;
    Terminate();
  }

  bool Start(const std::vector<std::string>& argv, int* error) override {
    if (pid_ > 0 || argv.empty()) {
      *error = EBUSY;
      return false;
    }
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return Failed(error, {});
    if (pipe2(out, O_CLOEXEC) != 0) return Failed(error, {in[0], in[1]});
    if (pipe2(err, O_CLOEXEC) != 0) return Failed(error, {in[0], in[1], out[0], out[1]});

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own: ending the child reaches whatever it starts, and a Ctrl+C in
    // the terminal that started the program does not reach the child.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
      close(in[1]);
      close(out[0]);
      close(err[0]);
      *error = rc;
      return false;
    }
    pid_ = pid;
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    for (int fd : {in_, out_, err_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Fl::add_fd(out_, FL_READ, OnReadable, this);
    Fl::add_fd(err_, FL_READ, OnReadable, this);
    return true;
  }

  void Send(const std::string& bytes) override {
    if (in_ < 0) return;
    pending_ += bytes;
    Flush();
  }

  void Terminate() override {
    Fl::remove_timeout(OnReapTimer, this);
    CloseFd(&in_);
    CloseFd(&out_);
    CloseFd(&err_);
    pending_.clear();
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    // A short grace period for a clean end, then no more patience.
    for (int i = 0; i < 40; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      struct timespec t = {0, 5 * 1000 * 1000};
      nanosleep(&t, nullptr);
    }
    kill(-pid_, SIGKILL);
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  bool Running() const override { return pid_ > 0; }
  pid_t pid() const override { return pid_; }

 private:
  static bool Failed(int* error, std::initializer_list<int> fds) {
    *error = errno;
    for (int fd : fds) close(fd);
    return false;
  }

  void CloseFd(int* fd) {
    if (*fd < 0) return;
    Fl::remove_fd(*fd);
    close(*fd);
    *fd = -1;
  }

  // Writes what the pipe takes now; the rest waits until the child reads.
  void Flush() {
    if (in_ < 0) return;
    // A child that has gone would raise SIGPIPE, which ends the whole program by
    // default: it is held back during the write and taken off again when it came.
    sigset_t pipe_set, old;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
    bool broken = false;
    while (!pending_.empty()) {
      ssize_t n = write(in_, pending_.data(), pending_.size());
      if (n > 0) {
        pending_.erase(0, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      broken = n < 0 && errno != EAGAIN;
      break;
    }
    if (broken) {
      struct timespec zero = {0, 0};
      while (sigtimedwait(&pipe_set, nullptr, &zero) == SIGPIPE) {
      }
      pending_.clear();
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (broken) {
      CloseFd(&in_);  // the end shows up on standard output
    } else if (pending_.empty()) {
      Fl::remove_fd(in_, FL_WRITE);
    } else {
      Fl::add_fd(in_, FL_WRITE, OnWritable, this);
    }
  }

  static void OnWritable(int, void* self) { static_cast<PipeLink*>(self)->Flush(); }

  static void OnReadable(int fd, void* self) { static_cast<PipeLink*>(self)->Read(fd); }

  void Read(int fd) {
    if (fd != out_ && fd != err_) return;
    std::shared_ptr<bool> alive = alive_;
    char buf[4096];
    // A bounded slice per call: a child that writes without end leaves the event loop
    // turning (keys, Shift+F5), and the rest comes on the next round.
    for (int slice = 0; slice < 16; ++slice) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        auto& cb = fd == out_ ? on_output : on_errors;
        if (cb) cb(buf, static_cast<size_t>(n));
        if (!*alive || (fd != out_ && fd != err_)) return;  // deleted or ended meanwhile
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return;  // nothing more for now
      // End of file: on standard output it means the child has ended or is ending.
      if (fd == err_) {
        CloseFd(&err_);
        return;
      }
      CloseFd(&out_);
      CloseFd(&in_);
      Reap();
      return;
    }
  }

  void Reap() {
    if (pid_ <= 0) return;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) {
      Fl::add_timeout(0.02, OnReapTimer, this);
      return;
    }
    // Whatever the child still said on standard error comes before the news of its end.
    std::shared_ptr<bool> alive = alive_;
    char buf[4096];
    ssize_t n;
    while (err_ >= 0 && (n = read(err_, buf, sizeof buf)) > 0) {
      if (on_errors) on_errors(buf, static_cast<size_t>(n));
      if (!*alive) return;
    }
    CloseFd(&err_);
    pid_ = -1;
    if (on_exit) on_exit(r == -1 ? -1 : status);
  }

  static void OnReapTimer(void* self) { static_cast<PipeLink*>(self)->Reap(); }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ChildLink> MakePipeLink() { return std::make_unique<PipeLink>(); }
