#include "services/simsession.h"

#include <FL/Fl.H>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/intelhex.h"
#include "core/menulabel.h"
#include "core/textfile.h"

namespace {

// A run's batch aims at this much simulation (host time, as s51 reports it), which
// bounds how long a Halt can take while a batch is under way.
constexpr double kBatchSeconds = 0.030;
constexpr long kMinChunk = 1000, kMaxChunk = 20000000;
// s51 naps 100 ms after it finds its console empty. The next batch of a run is written
// this long after the answer to the last one, just before s51 looks again.
constexpr double kResumeDelay = 0.080;

std::string Hex(unsigned v) {
  char b[16];
  snprintf(b, sizeof b, "0x%04X", v);
  return b;
}

// The first line of a reply, cut to what a message can show.
std::string FirstLine(const std::string& text) {
  size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return "(leer)";
  size_t end = text.find_first_of("\r\n", start);
  return CutForDisplay(text.substr(start, end == std::string::npos ? std::string::npos : end - start), 200);
}

}  // namespace

SimSession::SimSession(std::unique_ptr<ChildLink> link) : link_(std::move(link)) {
  link_->on_output = [this](const char* d, size_t n) { OnOutput(d, n); };
  link_->on_errors = [this](const char* d, size_t n) { OnErrors(d, n); };
  link_->on_exit = [this](int status) { OnExit(status); };
}

SimSession::~SimSession() {
  *token_ = false;
  Fl::remove_timeout(OnQuitTimeout, this);
  Fl::remove_timeout(OnResume, this);
  link_->Terminate();
}

bool SimSession::Start(const std::string& image) {
  if (alive_) return false;
  std::string text;
  // Read as Open reads: never waiting on a FIFO, never endless from a device.
  const ReadResult read = ReadFileBytes(image.c_str(), text);
  if (read == READ_NOT_REGULAR || read == READ_DIRECTORY || read == READ_TOO_LARGE) {
    Fault(ReadRefusal(read, image, "geladen"));
    return false;
  }
  if (read != READ_OK) {
    Fault("Das Abbild " + image + " kann nicht gelesen werden.");
    return false;
  }
  HexCheck hex = CheckIntelHex(text);
  if (!hex.error.empty()) {
    Fault("Das Abbild " + image + " l\xC3\xA4sst sich nicht laden: " + hex.error + ".");
    return false;
  }
  // The image goes by name on s51's command line, which needs no quoting, unlike its
  // command language.
  const std::string path = image.compare(0, 1, "-") == 0 ? "./" + image : image;
  int error = 0;
  if (!link_->Start({program_, "-P", "-b", "-t", cpu_type_, path}, &error)) {
    if (error == ENOENT)
      Fault("Der Simulator " + program_ +
            " wurde nicht gefunden. Er geh\xC3\xB6rt zu SDCC (Debian-Paket sdcc-ucsim).");
    else
      Fault("Der Simulator " + program_ + " kann nicht gestartet werden: " + strerror(error) + ".");
    return false;
  }
  alive_ = true;
  busy_ = true;
  quitting_ = false;
  replies_ = ReplySplitter();
  unasked_ = 0;
  pending_.clear();
  errors_.clear();
  cpu_ = CpuState();

  // From here on every answer ends with a NUL prompt; the first one also carries the
  // greeting.
  Send("set console interactive on", [](const std::string&) {});
  // s51 loads a file it cannot read as empty memory without a word on its console, so
  // the start of the image is read back.
  const size_t n = std::min<size_t>(hex.first_data.size(), 8);
  std::vector<int> expected(hex.first_data.begin(), hex.first_data.begin() + n);
  Send("dch " + Hex(hex.first_address) + " " + Hex(hex.first_address + unsigned(n) - 1),
       [this, expected, image](const std::string& reply) {
         if (ParseCodeBytes(reply, expected.size()) != expected) {
           Fault("Der Simulator hat das Abbild " + image + " nicht geladen.");
           Abort();
         }
       });
  for (unsigned a : breakpoints_) SendBreak(a);
  QueueSnapshot([this](bool ok) {
    busy_ = false;
    if (ok) Deliver(Why::Loaded);
  });
  return true;
}

bool SimSession::Step() {
  if (!Ready()) return false;
  if (map_.by_statement() && !map_.LineStarts().empty()) {
    RunGoal g;
    const std::vector<unsigned> own = map_.AddressesOf(map_.LineAt(cpu_.pc));
    for (unsigned a : map_.LineStarts())
      if (std::find(own.begin(), own.end(), a) == own.end()) g.stops.push_back(a);
    return Run(g);
  }
  RunGoal single;
  single.single = true;
  return Run(single);
}

bool SimSession::Run(const RunGoal& goal) {
  if (!Ready()) return false;
  busy_ = true;
  halt_ = false;
  if (goal.single) {
    SingleStep();
    return true;
  }
  goal_ = goal;
  run_ = Mode::Goal;
  SendBatch();
  return true;
}

void SimSession::SingleStep() {
  auto done = [this](bool ok) {
    busy_ = false;
    if (ok) Deliver(Why::Step);
  };
  Send("step 1", [this, done](const std::string& reply) {
    StopReport stop = ParseStop(reply);
    if (!stop.found) Unexpected("step 1", reply);
    if (stop.code == kStopInterrupted) Resync([this, done] { QueueSnapshot(done); });
  });
  QueueSnapshot(done);
}

bool SimSession::Continue() {
  if (!Ready()) return false;
  busy_ = true;
  halt_ = false;
  run_ = Mode::Continue;
  SetRunning(true);
  SendBatch();
  return true;
}

void SimSession::SendBatch() {
  waiting_ = false;
  // A run toward a goal stops at the goal's addresses: each that is no breakpoint of the
  // user's is one for the duration of the batch.
  std::vector<unsigned> temporary;
  if (run_ == Mode::Goal)
    for (unsigned a : goal_.stops)
      if (!breakpoints_.count(a)) temporary.push_back(a);
  for (unsigned a : temporary) SendBreak(a);
  auto stop = std::make_shared<StopReport>();
  const std::string command = "step " + std::to_string(chunk_);
  Send(command, [this, stop, command](const std::string& reply) {
    *stop = ParseStop(reply);
    if (!stop->found) Unexpected(command, reply);
    if (stop->code == kStopInterrupted) {
      // Only s51's console check ended the step: the run goes on once the commands
      // behind it are sorted out.
      StopReport s = *stop;
      s.code = kStopStepped;
      s.host_seconds = -1;
      Resync([this, s] { QueueSnapshot([this, s](bool ok) { OnBatch(s, ok); }); });
    }
  });
  SendClear(temporary);
  QueueSnapshot([this, stop](bool ok) { OnBatch(*stop, ok); });
}

void SimSession::OnBatch(const StopReport& stop, bool ok) {
  if (!ok || !stop.found) return EndRun(Why::Stopped, false);
  if (stop.code == kStopStepped && stop.host_seconds > 0) {
    double f = kBatchSeconds / stop.host_seconds;
    f = f < 0.25 ? 0.25 : f > 4 ? 4 : f;
    chunk_ = static_cast<long>(chunk_ * f);
    chunk_ = chunk_ < kMinChunk ? kMinChunk : chunk_ > kMaxChunk ? kMaxChunk : chunk_;
  }
  if (stop.code == kStopBreakpoint) {
    if (breakpoints_.count(stop.pc)) return EndRun(Why::Breakpoint, true);
    // A goal's address reached inside a call made from where the run began (or, for a
    // Rücksprung, before the function returned) does not end the run.
    if (run_ != Mode::Goal || goal_.DeepEnough(cpu_.sp)) return EndRun(Why::Step, true);
  }
  if (halt_) return EndRun(Why::Halted, true);
  if (stop.code != kStopStepped && stop.code != kStopBreakpoint)
    return EndRun(Why::Stopped, true, stop.reason);
  // No line start, breakpoint or halt yet: the run goes on with the next batch.
  SetRunning(true);
  waiting_ = true;
  Fl::add_timeout(kResumeDelay, OnResume, this);
}

void SimSession::OnResume(void* self) { static_cast<SimSession*>(self)->SendBatch(); }

void SimSession::EndRun(Why why, bool ok, const std::string& reason) {
  Fl::remove_timeout(OnResume, this);
  waiting_ = false;
  halt_ = false;
  run_ = Mode::Idle;
  busy_ = false;
  std::shared_ptr<bool> alive = token_;
  SetRunning(false);
  if (*alive && ok) Deliver(why, reason);
}

void SimSession::Halt() {
  if (!running_) return;
  halt_ = true;
  // Between two batches s51 stands still and the state is the one just read.
  if (waiting_) EndRun(Why::Halted, true);
}

bool SimSession::Reset() {
  if (!Ready()) return false;
  busy_ = true;
  Send("reset", [](const std::string&) {});
  QueueSnapshot([this](bool ok) {
    busy_ = false;
    if (ok) Deliver(Why::Reset);
  });
  return true;
}

void SimSession::Quit() {
  if (!alive_ || quitting_) return;
  quitting_ = true;
  link_->Send("quit\n");
  // s51 leaves at once after "quit"; one that does not is ended.
  Fl::add_timeout(1.0, OnQuitTimeout, this);
}

void SimSession::OnQuitTimeout(void* self) {
  SimSession* s = static_cast<SimSession*>(self);
  s->link_->Terminate();
  s->Ended();
}

bool SimSession::SetBreakpoint(unsigned addr) {
  if (addr > 0xFFFF) {
    Fault("Die Adresse " + Hex(addr) + " liegt au\xC3\x9F" "erhalb des Codespeichers.");
    return false;
  }
  // Sent even while a line step's batch is under way: it comes after the batch, which
  // may have set and cleared the same address for the time being.
  if (breakpoints_.insert(addr).second && alive_ && !quitting_) SendBreak(addr);
  return true;
}

void SimSession::ClearBreakpoint(unsigned addr) {
  if (!breakpoints_.erase(addr)) return;
  if (alive_ && !quitting_) Send("clear " + Hex(addr), [](const std::string&) {});
}

bool SimSession::SetBreakpointAtLine(int line) {
  if (map_.empty()) {
    Fault("Ohne Zuordnung von Zeilen zu Adressen (Listing oder Debug-Datei) kann kein "
          "Haltepunkt an einer Zeile gesetzt werden.");
    return false;
  }
  std::vector<unsigned> addrs = map_.AddressesOf(line);
  if (addrs.empty()) {
    Fault("In Zeile " + std::to_string(line) +
          " steht kein Code, dort kann kein Haltepunkt gesetzt werden.");
    return false;
  }
  for (unsigned a : addrs) SetBreakpoint(a);
  return true;
}

void SimSession::ClearBreakpointAtLine(int line) {
  for (unsigned a : map_.AddressesOf(line)) ClearBreakpoint(a);
}

void SimSession::SendBreak(unsigned addr) {
  Send("break " + Hex(addr), [](const std::string&) {});
}

void SimSession::SendClear(const std::vector<unsigned>& addrs) {
  std::string command;
  for (size_t i = 0; i < addrs.size(); ++i) {
    command += (i % 32 == 0 ? "clear " : " ") + Hex(addrs[i]);
    if (i % 32 == 31 || i + 1 == addrs.size()) {
      Send(command, [](const std::string&) {});
      command.clear();
    }
  }
}

void SimSession::QueueSnapshot(std::function<void(bool ok)> then) {
  auto next = std::make_shared<CpuState>(cpu_);
  auto memory = std::make_shared<std::vector<MemSnapshot>>();
  auto ok = std::make_shared<bool>(true);
  auto check = [this, ok](bool parsed, const char* command, const std::string& reply) {
    if (!parsed && *ok) {
      *ok = false;
      Unexpected(command, reply);
    }
  };
  Send("info registers", [next, check](const std::string& reply) {
    check(ParseRegisters(reply, next.get()), "info registers", reply);
  });
  Send("get sfr 0x80 0x90 0xa0 0xb0", [next, check](const std::string& reply) {
    check(ParsePorts(reply, next.get()), "get sfr", reply);
  });
  // The views' memory in the same batch: s51 answers it without a pause of its own.
  for (const MemRange& r : stop_reads_) {
    const std::string command = DumpCommand(r.space, r.first, r.last);
    if (command.empty()) continue;
    Send(command, [memory, r](const std::string& reply) {
      memory->push_back({r.space, r.first, ParseDump(reply, r.first, r.last)});
    });
  }
  Send("state", [this, next, memory, ok, check, then](const std::string& reply) {
    check(ParseStatus(reply, next.get()), "state", reply);
    if (*ok) {
      cpu_ = *next;
      memory_ = std::move(*memory);
    }
    then(*ok);
  });
}

bool SimSession::Read(const std::vector<MemRange>& ranges,
                      std::function<void(const std::vector<MemSnapshot>&)> done) {
  if (!Ready()) return false;
  auto memory = std::make_shared<std::vector<MemSnapshot>>();
  for (const MemRange& r : ranges) {
    const std::string command = DumpCommand(r.space, r.first, r.last);
    if (command.empty()) continue;
    Send(command, [memory, r](const std::string& reply) {
      memory->push_back({r.space, r.first, ParseDump(reply, r.first, r.last)});
    });
  }
  // A command of no cost marks the end, also when no range had a dump.
  Send("pc", [memory, done](const std::string&) {
    if (done) done(*memory);
  });
  return true;
}

bool SimSession::Disassemble(const std::vector<std::pair<unsigned, unsigned>>& pieces,
                             std::function<void(const std::vector<DisasmRow>&)> done) {
  if (!Ready()) return false;
  auto rows = std::make_shared<std::vector<DisasmRow>>();
  for (const auto& p : pieces)
    Send(DisassembleCommand(p.first, p.second), [rows](const std::string& reply) {
      for (DisasmRow& r : ParseDisassembly(reply)) rows->push_back(std::move(r));
    });
  Send("pc", [rows, done](const std::string&) {
    if (done) done(*rows);
  });
  return true;
}

bool SimSession::Write(MemSpace space, unsigned addr, const std::vector<unsigned char>& bytes) {
  const char* name = nullptr;
  unsigned limit = 0xFF;
  switch (space) {
    case MemSpace::Data:
    case MemSpace::Idata: name = "iram"; break;
    case MemSpace::Sfr: name = "sfr"; break;
    case MemSpace::Xdata: name = "xram"; limit = 0xFFFF; break;
    case MemSpace::Code: name = "rom"; limit = 0xFFFF; break;
    default: break;
  }
  if (!name || bytes.empty() || addr > limit || addr + bytes.size() - 1 > limit ||
      (space == MemSpace::Sfr && addr < 0x80))
    return false;
  if (!Ready()) return false;
  busy_ = true;
  std::string command = std::string("set memory ") + name + " " + Hex(addr);
  char b[8];
  for (unsigned char v : bytes) {
    snprintf(b, sizeof b, " 0x%02x", v);
    command += b;
  }
  Send(command, [](const std::string&) {});
  QueueSnapshot([this](bool ok) {
    busy_ = false;
    if (ok) Deliver(Why::Written);
  });
  return true;
}

void SimSession::Deliver(Why why, const std::string& reason) {
  Stop stop;
  stop.why = why;
  stop.cpu = cpu_;
  stop.line = map_.LineAt(cpu_.pc);
  stop.reason = reason;
  stop.memory = memory_;
  if (on_stop) on_stop(stop);
}

void SimSession::Send(const std::string& command, Handler done, const std::string& until) {
  pending_.push_back({command, std::move(done), until});
  link_->Send(command + "\n");
}

void SimSession::Resync(std::function<void()> then) {
  // Whatever was queued may or may not be answered: the answers up to the marker's are
  // dropped. Breakpoint commands among the lost ones are made good by setting all anew.
  // Nothing runs now, so the commands after the marker are safe to queue at once.
  static const char kMarker[] = "31415926";
  ++resyncs_;
  pending_.clear();
  Send(std::string("expression ") + kMarker, [](const std::string&) {}, kMarker);
  Send("delete", [](const std::string&) {});
  for (unsigned a : breakpoints_) SendBreak(a);
  then();
}

void SimSession::OnOutput(const char* data, size_t n) {
  if (!alive_) return;
  replies_.Feed(data, n);
  std::shared_ptr<bool> alive = token_;
  std::string reply;
  while (replies_.Next(&reply)) {
    if (pending_.empty()) {
      // Answers nobody asked for: a few may follow a resync, a stream of them is nonsense.
      if (++unasked_ > kMaxUnasked) return Nonsense();
      continue;
    }
    unasked_ = 0;
    if (!pending_.front().until.empty()) {
      bool found = false;
      std::istringstream lines(reply);
      std::string l;
      while (!found && std::getline(lines, l)) found = l == pending_.front().until;
      if (!found) continue;
    }
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    p.done(DropEcho(reply, p.command));
    if (!*alive) return;
  }
  if (replies_.Overflowed()) Nonsense();
}

void SimSession::Nonsense() {
  Fault("Der Simulator " + program_ +
        " schreibt ohne Ende Unverständliches; die Sitzung wird beendet.");
  Abort();
}

void SimSession::OnErrors(const char* data, size_t n) {
  errors_.append(data, n);
  if (errors_.size() > 2048) errors_.erase(0, errors_.size() - 2048);
}

void SimSession::OnExit(int status) {
  Fl::remove_timeout(OnQuitTimeout, this);
  if (!quitting_) {
    std::string how;
    if (status != -1 && WIFSIGNALED(status))
      how = "Signal " + std::to_string(WTERMSIG(status));
    else if (status != -1 && WIFEXITED(status))
      how = "Exit-Status " + std::to_string(WEXITSTATUS(status));
    else
      how = "Ende unbekannt";
    std::string text = "Der Simulator " + program_ + " wurde unerwartet beendet (" + how + ").";
    std::string said = errors_;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    if (!said.empty()) text += "\nMeldung: " + said.substr(said.rfind('\n') + 1);
    std::shared_ptr<bool> alive = token_;
    Fault(text);
    if (!*alive) return;
  }
  Ended();
}

void SimSession::Ended() {
  const bool was_running = running_;
  Fl::remove_timeout(OnResume, this);
  alive_ = busy_ = running_ = halt_ = quitting_ = waiting_ = false;
  run_ = Mode::Idle;
  pending_.clear();
  std::shared_ptr<bool> alive = token_;
  if (was_running && on_running) on_running(false);
  if (*alive && on_end) on_end();
}

void SimSession::Abort() {
  Fl::remove_timeout(OnQuitTimeout, this);
  link_->Terminate();
  Ended();
}

void SimSession::Fault(const std::string& text) {
  if (on_fault) on_fault(text);
}

void SimSession::Unexpected(const std::string& command, const std::string& reply) {
  Fault("Unerwartete Antwort des Simulators auf '" + command + "': " + FirstLine(reply));
}

void SimSession::SetRunning(bool running) {
  if (running_ == running) return;
  running_ = running;
  if (on_running) on_running(running);
}
