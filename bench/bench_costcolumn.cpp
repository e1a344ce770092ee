// What the bytes-and-cycles column costs a key: keys typed through the editor's key
// handling, with a redraw after each, into a generated assembler file of 200 KB that
// sdas8051 assembled (about 12,000 lines with code beside them), with the column shown
// and hidden in the same run; a key inside a line, and Enter and BackSpace at a line's
// end, which make a line come and go and so move every row below. Also what reading the
// listing into the column costs after a build.
// Needs a display; scripts/bench.sh starts Xvfb when there is none.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "chooser_answer.h"
#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "editor/cost_column.h"
#include "editor/dialogs.h"
#include "program.h"
#include "textgen.h"
#include "workspace/linecosts.h"

namespace {

// The built document, opened once through the Open command; null without a display or
// without the assembler.
MyEdi* BuiltDocument() {
  static MyEdi* doc = [] () -> MyEdi* {
    if (!getenv("DISPLAY")) return nullptr;
    TheApp();
    Win()->show();
    char dir[] = "/tmp/qw-bench-cost-XXXXXX";
    if (!mkdtemp(dir)) return nullptr;
    const std::string path = std::string(dir) + "/built.asm";
    const std::string text = GenerateBuildableAsm(200u << 10);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    const std::string line = std::string("cd '") + dir + "' && sdas8051 -plosgff built.asm >/dev/null 2>&1";
    if (system(line.c_str()) != 0) return nullptr;
    ChooserAnswer answer("bench");
    answer.path = path;
    DialogBackend* before = dlg_set_backend(&answer);
    cb_Oeffnen(nullptr, nullptr);
    dlg_set_backend(before);
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    return Active();
  }();
  if (doc && Active() != doc) Ws().docs().Activate(doc);
  return doc;
}

CostColumn* Column(MyEdi* e) { return e ? e->FindPart<CostColumn>() : nullptr; }

// The start of a line with code in the middle of the document: its end, where the keys go.
int MiddleCodeLineEnd(MyEdi* e) {
  const CostColumn::Row& r = Column(e)->Rows()[Column(e)->Rows().size() / 2];
  Fl_Text_Buffer* b = e->buffer();
  return b->line_end(b->skip_lines(0, r.cost.line - 1));
}

enum KeyKind { kInLine, kLineComesAndGoes };
// The column shown, hidden (its rows still follow the text), or no build read at all.
enum ColumnState { kShown, kHidden, kNoBuild };

// A key and its undoing, alternately, through the editor's key handling, a redraw after
// each: 'x' and BackSpace at the end of a code line, or Enter and BackSpace there.
void BM_Key(benchmark::State& state, ColumnState column, KeyKind kind) {
  MyEdi* e = BuiltDocument();
  if (!e || Column(e)->Rows().empty()) return state.SkipWithError("no built document");
  const int pos = MiddleCodeLineEnd(e);
  Ws().SetEditorSwitch(Session::kCostColumn, column == kShown);
  if (column == kNoBuild) Column(e)->Clear(*e);
  const size_t rows = Column(e)->Rows().size();
  e->insert_position(pos);
  e->show_insert_position();
  Fl::focus(e);
  Fl::flush();
  char letter[] = "x";
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      Fl::e_keysym = FL_BackSpace;
      Fl::e_text = const_cast<char*>("");
      Fl::e_length = 0;
    } else {
      Fl::e_keysym = kind == kInLine ? 'x' : FL_Enter;
      Fl::e_text = kind == kInLine ? letter : const_cast<char*>("");
      Fl::e_length = kind == kInLine ? 1 : 0;
    }
    Fl::e_state = 0;
    e->handle(FL_KEYBOARD);
    typed = !typed;
    Fl::flush();
  }
  if (typed) {
    Fl::e_keysym = FL_BackSpace;
    Fl::e_length = 0;
    e->handle(FL_KEYBOARD);
  }
  Fl::flush();
  Ws().SetEditorSwitch(Session::kCostColumn, true);
  if (column == kNoBuild) UpdateLineCosts(e);
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
}

// Reading the listing and filling the column, as after a build.
void BM_Load(benchmark::State& state) {
  MyEdi* e = BuiltDocument();
  if (!e || Column(e)->Rows().empty()) return state.SkipWithError("no built document");
  for (auto _ : state) {
    Column(e)->Clear(*e);
    UpdateLineCosts(e);
  }
  Fl::flush();
  state.counters["rows"] = static_cast<double>(Column(e)->Rows().size());
}

struct Registrar {
  Registrar() {
    const struct {
      ColumnState column;
      const char* name;
    } columns[] = {{kShown, "on"}, {kHidden, "off"}, {kNoBuild, "no_build"}};
    for (const auto& c : columns) {
      benchmark::RegisterBenchmark((std::string("costcolumn/key_in_line/") + c.name).c_str(), BM_Key,
                                   c.column, kInLine)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((std::string("costcolumn/enter_backspace/") + c.name).c_str(),
                                   BM_Key, c.column, kLineComesAndGoes)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("costcolumn/load_listing/200KB", BM_Load)
        ->Unit(benchmark::kMillisecond);
  }
} registrar;

}  // namespace
