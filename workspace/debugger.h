// The debugger: one simulator session on a built image and every source it was built
// from. Breakpoints are marks on the lines of the sources' documents (MARKS_DOT), the
// program counter's line a blue frame (MARKS_FRAME) in the document it is in, which is
// opened when it is not. At every stop the views (memory, watches, locals, the call
// chain, the code around the PC) are built from one snapshot of the chip and shown
// through the observer, once.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Declared only: the toolkit's X11 header, which some users of this one include first,
// defines None and Bool, names that the debugger's models use.
class DebugViews;
class DocumentIO;
class SimSession;
enum class MemSpace;
enum class StepKind;
struct DebugModel;
struct DebugProgram;
struct MemRange;
struct SimStop;
struct SourceLine;
class Documents;
class MyEdi;
class Session;
class TargetState;
class WorkspaceObserver;

// The image of the document `e` without a project: its own <folder>/<base>.ihx, or where
// there is none the newest image of that folder linked from its module (named in the
// image's link script or map), as a makefile links main.ihx from main.c and led.c.
std::string ImageOf(const MyEdi* e);
// Why the image `ihx` cannot be loaded, in German ("Erst übersetzen: ... fehlt."); empty
// when it can.
std::string ImageFileProblem(const std::string& ihx);
// Why `e` cannot be debugged yet, in German ("Erst übersetzen: ..."), or empty when it
// can; then `image` holds the path of its image (ImageOf). Needs an assembler or C
// document, saved, whose image exists and is newer than the source file.
std::string DebugImageProblem(const MyEdi* e, std::string* image);

class DebugSession {
 public:
  DebugSession(Documents& docs, DocumentIO& io, Session& session, TargetState& target,
               WorkspaceObserver& view);
  ~DebugSession();
  DebugSession(const DebugSession&) = delete;
  DebugSession& operator=(const DebugSession&) = delete;

  // "Debug" (F5): starts a session on the image of the active document, or continues the
  // one that stands still.
  void StartOrContinue();
  // The session's commands; each does nothing without a session that stands still.
  void Step();         // F11: into calls; in C one source line
  void StepOver();     // F10: a call runs through
  void StepOut();      // Shift+F11: to the return of the current function
  void RunToCursor();  // Ctrl+F10: to the line of the active document's cursor
  void Continue();
  void Halt();
  void Reset();
  void Quit();
  // Sets or removes a breakpoint on the line of the active document's cursor. In a
  // session a line without code gives its breakpoint to the next line with code.
  void ToggleBreakpoint();

  // Watches of the session's image, kept between runs.
  bool AddWatch(const std::string& text);
  void RemoveWatch(size_t index);
  // Ctrl+F9: the selection or the word at the active document's cursor becomes a watch.
  void WatchWordAtCursor();
  // Opens or closes a row of the watches or the locals.
  void ToggleWatchRow(const std::string& path);
  // The part of the external RAM the view shows, read at every stop.
  void SetXramWindow(unsigned first, unsigned last);
  // A byte edited in a memory view ("3F", "0x3F", "3Fh"): written to the simulator. A
  // value that is no byte is refused in the pane.
  void WriteByte(MemSpace space, unsigned addr, const std::string& value);
  // Shows the source line of frame `index` of the call chain (0: the PC).
  void ShowCall(size_t index);
  void ResetStopwatch();

  // A session is under way (started and not yet ended).
  bool Active() const { return sim_ != nullptr; }
  // The simulator runs the program (a run or a step across many instructions).
  bool Running() const;
  // The session stands still and has shown its last stop: a command can go.
  bool Standing() const;
  // Stops shown since the program started (each once, with all its views).
  size_t StopsShown() const { return stops_shown_; }
  // The document that holds the program counter's line; null without one.
  MyEdi* Document() const;
  // Line numbers (from 1) of the breakpoints and of the program counter (0: none) in `e`.
  std::vector<int> BreakLines(const MyEdi* e) const;
  int PcLine(const MyEdi* e) const;
  const DebugModel& Model() const;
  const std::vector<std::string>& Watches() const;
  // The image of the session; empty without one.
  const std::string& Image() const;

  // The simulator's CPU type for a new session ("52", "C52"); the session's own while unset.
  std::function<std::string()> cpu_type;
  // The image of the open project ("/p/blink/blink.ihx"), which "Debug" runs whatever
  // document is active; empty (or unset) while no project is open.
  std::function<std::string()> project_image;

 private:
  bool Start(MyEdi* e);
  void Retire();
  void Go(StepKind kind);
  void OnStop(const SimStop& st);
  // Reads what the views still miss, then shows them: with the stop (the PC line, the
  // registers, the message) when `stop`, else only the views.
  void FollowUp(std::vector<MemRange> missing, int round, bool stop);
  void Publish(bool stop);
  void Sweep();
  void OnEnd(SimSession* self);
  void SetPc(const SourceLine& at);
  void ClearPc();
  void Message(const std::string& text, bool fault = false);
  void Where(const std::string& before);
  // The document of a source of the image; `open` opens it when none shows it.
  MyEdi* DocumentOf(const std::string& file, bool open);
  // The name of `e`'s file among the image's sources; empty when it is none of them.
  std::string ImageFileOf(const MyEdi* e) const;
  // Moves the breakpoints on lines without code to the next line with code (or takes
  // them away); the German words for what moved.
  std::string PlaceBreakpoints(MyEdi* e);
  // Gives the simulator exactly the addresses of every marked line of the image's sources.
  void SyncBreakpoints();
  void KeepWatches();
  static void DeleteEnded(void* self);

  Documents& docs_;
  DocumentIO& io_;
  Session& settings_;
  TargetState& target_;
  WorkspaceObserver& view_;
  std::unique_ptr<SimSession> sim_;
  // Sessions asked to end; deleted once s51 has gone, outside their own callbacks.
  std::vector<std::unique_ptr<SimSession>> ending_;
  std::unique_ptr<DebugProgram> program_;
  std::unique_ptr<DebugViews> views_;
  MyEdi* pc_doc_ = nullptr;
  bool quit_asked_ = false;
  bool to_main_ = false;    // the load runs on to main before it shows
  bool showing_ = false;    // a stop is taken in but not yet shown (its reads are under way)
  size_t stops_shown_ = 0;
  std::unique_ptr<SimStop> stop_;  // the stop being shown
  std::string extra_message_;  // said with the next stop (breakpoints moved at the start)
  // The watches of each image while the program runs (the settings keep them when kept).
  std::map<std::string, std::vector<std::string>> watches_by_image_;
};
