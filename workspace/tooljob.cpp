#include "workspace/tooljob.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "editor/MyEdi.h"
#include "editor/dialogs.h"
#include "workspace/docio.h"
#include "workspace/documents.h"
#include "workspace/linecosts.h"
#include "workspace/observer.h"

namespace {

// The same file, also under another name (a link, "..", doubled slashes).
bool SameFile(const std::string& a, const std::string& b) {
  // Equal strings match without touching the disk, even for a missing file; otherwise both must
  // exist and share device and inode.
  if (a == b) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool PlaceIn(const MsgPlace& p, const MyEdi* e) {
  if (e->bUnnamed) return false;
  if (SameFile(p.file, e->FPath)) return true;
  for (const std::string& a : p.also)
    if (SameFile(a, e->FPath)) return true;
  return false;
}

// Byte position of the start of line `line` (from 1) in `e`, the last line's start when
// the text is shorter.
int LineStartOf(MyEdi* e, int line) {
  Fl_Text_Buffer* tb = e->buffer();
  int pos = 0;
  if (line > 1) {
    pos = tb->skip_lines(0, line - 1);
    // A line past the end leaves skip_lines() at the text's length; this moves it back to the
    // start of the last line. An empty text stays at 0.
    if (pos >= tb->length() && tb->length() > 0) pos = tb->line_start(tb->length());
  }
  return pos;
}

}  // namespace

ToolJob::ToolJob(Documents& docs, DocumentIO& io, WorkspaceObserver& view)
    : docs_(docs), io_(io), view_(view) {
  // The callbacks capture this, so the job must stay at its address while the runner lives.
  runner_.on_step = [this](size_t i, const RunStep& step) {
    step_ = i;
    Show(log_.Step(step));
  };
  runner_.on_line = [this](RunStream stream, const std::string& text) {
    // A hidden line bypasses the log as well as the pane; counting it would put the two out of
    // step. Its places are not kept either.
    if (stream == RunStream::Out && step_ < order_.show_out.size() && !order_.show_out[step_]) return;
    const RunLog::Kind kind = log_.Add(stream, text);
    view_.ToolOutputLine(text, kind);
  };
  runner_.on_step_end = [this](size_t i, const RunResult& r) {
    Show(log_.StepEnd(r));
    if (order_.after && !order_.after(i, r)) runner_.Halt();
  };
  runner_.on_end = [this](const RunResult& r) { Ended(r); };
}

void ToolJob::Show(const std::vector<RunLog::Line>& lines) {
  for (const RunLog::Line& l : lines) view_.ToolOutputLine(l.text, l.kind);
}

bool ToolJob::RefuseWhileRunning() {
  if (!Running()) return false;
  dlg_message("%s läuft schon; erst danach kann ein anderes Werkzeug starten.", running_.c_str());
  return true;
}

bool ToolJob::Launch(ToolOrder order, const std::string& folder) {
  if (RefuseWhileRunning()) return false;
  order_ = std::move(order);
  if (order_.show_out.size() < order_.steps.size()) order_.show_out.resize(order_.steps.size(), true);
  running_ = order_.name;
  step_ = 0;
  // A new run replaces the places of the one before.
  for (MyEdi* e : docs_.All()) {
    std::vector<LineMark>& marks = e->Marks(MARKS_MARGIN);
    if (marks.empty()) continue;
    marks.clear();
    e->redraw();
  }
  view_.ToolRunning(running_);
  log_.Begin(folder);
  view_.ToolOutputBegin(order_.title.empty() ? order_.name : order_.title);
  for (const std::string& note : order_.notes) Show({log_.Note(note, RunLog::kNote)});
  if (!runner_.Start(order_.steps)) Ended(RunResult());
  return true;
}

void ToolJob::Ended(const RunResult& r) {
  RunReport report;
  if (order_.report) report = order_.report(r);
  Show(log_.Finish(r, report.failure));
  for (const RunLog::Line& l : report.lines) Show({log_.Note(l.text, l.kind)});
  view_.ToolOutputEnd();
  // The first error that is not the follow-up of another, in view; F8 starts there.
  const long first = log_.FirstError();
  if (!r.stopped && (!r.Ok() || !report.failure.empty()) && first >= 0) {
    log_.StartAt(static_cast<size_t>(first));
    view_.ToolLineChosen(static_cast<size_t>(first));
  }
  for (MyEdi* e : docs_.All()) {
    MarkPlaces(e);
    // What a build left beside the sources comes into their columns.
    UpdateLineCosts(e);
  }
  // The modal message after the run still counts as part of it: nothing else starts
  // before it is closed.
  std::function<void(const RunResult&)> done = std::move(order_.done);
  if (done) done(r);
  running_.clear();
  view_.ToolRunning("");
}

void ToolJob::Stop() {
  // Asks the runner itself, because Running() stays true until done has returned.
  if (runner_.Running()) runner_.Stop();
}

void ToolJob::MarkPlaces(MyEdi* e) {
  if (!e || !e->buffer()) return;
  std::vector<LineMark>& marks = e->Marks(MARKS_MARGIN);
  bool added = false;
  for (size_t i = 0; i < log_.PlaceCount(); ++i) {
    const MsgPlace& p = log_.Place(i);
    if (!PlaceIn(p, e)) continue;
    const int id = static_cast<int>(i);
    // The id is the place's index in the log. A mark already there may have moved with edits, so
    // it is kept rather than set again from the tool's line number.
    if (std::any_of(marks.begin(), marks.end(), [id](const LineMark& m) { return m.id == id; })) continue;
    const Fl_Color color = p.kind == MsgKind::Warning ? fl_rgb_color(230, 150, 0) : fl_rgb_color(210, 30, 30);
    marks.push_back({LineStartOf(e, p.line), id, color});
    added = true;
  }
  if (added) e->redraw();
}

bool ToolJob::GoToPlace(size_t index) {
  if (index >= log_.PlaceCount()) return false;
  const MsgPlace p = log_.Place(index);
  MyEdi* e = nullptr;
  for (MyEdi* d : docs_.All())
    if (!e && PlaceIn(p, d)) e = d;
  if (!e) {
    // The first reading of the path that names an existing file; the tool's own otherwise,
    // so that the user is told what is missing.
    std::string path = p.file;
    for (const std::string& a : p.also) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0) break;
      if (stat(a.c_str(), &st) == 0) path = a;
    }
    e = io_.Open(path);
    if (!e) return false;
  }
  if (e != docs_.Active()) docs_.Activate(e);
  // A document opened just now may lack its marks, and the search below needs them.
  MarkPlaces(e);
  int pos = -1;
  for (const LineMark& m : e->Marks(MARKS_MARGIN))
    if (m.id == static_cast<int>(index)) pos = m.pos;
  Fl_Text_Buffer* tb = e->buffer();
  if (pos < 0) pos = LineStartOf(e, p.line);
  pos = tb->line_start(std::min(pos, tb->length()));
  // Columns count from 1, so column 5 skips four characters; the line's end caps a column that is
  // too large.
  if (p.column > 1) pos = std::min(tb->line_end(pos), tb->skip_displayed_characters(pos, p.column - 1));
  e->insert_position(pos);
  e->UpdateStatus();
  docs_.FocusEditor();
  return true;
}

void ToolJob::GoToChosen(int place) {
  if (place < 0) return;
  // The pane follows first, so the line is shown as chosen even when its file cannot be opened.
  view_.ToolLineChosen(log_.PlaceLine(static_cast<size_t>(place)));
  GoToPlace(static_cast<size_t>(place));
}

void ToolJob::NextPlace() { GoToChosen(log_.NextPlace()); }

void ToolJob::PrevPlace() { GoToChosen(log_.PrevPlace()); }

void ToolJob::SelectLine(size_t line, bool chosen) {
  const int place = log_.SelectLine(line, chosen);
  // A line without a place, or one merely selected, gives -1 and moves only the starting point for
  // F8.
  if (place >= 0) GoToPlace(static_cast<size_t>(place));
}
