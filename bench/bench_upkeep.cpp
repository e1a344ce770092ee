// Cost of keeping the style buffer in step with typing: one character typed into a
// large assembler document through the real text buffer of a real editor widget (which
// runs style_update and changed_cb), and a whole-document rebuild with style_init.
// Needs a display; scripts/bench.sh starts Xvfb when there is none.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>  // mkdtemp, unlink, rmdir

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/app.h"
#include "app/dialogs.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "highlight/tokenizer.h"
#include "highlight/upkeep.h"
#include "textgen.h"

namespace {

// Answers the file chooser with a prepared path; every other dialog is dismissed.
class ChooserAnswer : public DialogBackend {
 public:
  std::string path;
  void message(const char*) override {}
  void alert(const char*) override {}
  int choice(const char*, const char*, const char*, const char*) override { return 0; }
  const char* input(const char*, const char*) override { return nullptr; }
  int choose_file(const char*, int, std::string& p) override {
    p = path;
    return 0;
  }
};

bool StartWindow() {
  static bool ok = [] {
    if (!getenv("DISPLAY")) return false;
    BuildMainWindow();
    win_app->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    return true;
  }();
  return ok;
}

// Opens a generated assembler document of `bytes` through the Open command, once per
// size, and makes it the active document.
MyEdi* Document(size_t bytes) {
  static std::map<size_t, MyEdi*> docs;
  auto it = docs.find(bytes);
  if (it == docs.end()) {
    char dir[] = "/tmp/qw-bench-XXXXXX";
    if (!mkdtemp(dir)) return nullptr;
    std::string path = std::string(dir) + "/doc.asm";
    std::string text = GenerateAsmSource(bytes);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    ChooserAnswer answer;
    answer.path = path;
    dlg_set_backend(&answer);
    cb_Oeffnen(nullptr, nullptr);
    dlg_set_backend(nullptr);
    unlink(path.c_str());
    rmdir(dir);
    it = docs.emplace(bytes, ae).first;
  }
  MyEdi* e = it->second;
  if (ae != e) {
    tbs->value(e);
    cb_tbs(tbs, nullptr);
  }
  return e;
}

// Position in the middle of the document where a typed 'x' changes the letters of a
// word but not the last letter of its line, so that only that line is restyled.
int QuietPosition() {
  int len = txtbuf->length();
  for (int ls = txtbuf->line_start(len / 2); ls < len; ls = txtbuf->line_end(ls) + 1) {
    int le = txtbuf->line_end(ls);
    if (le - ls < 16) continue;
    int p = ls;
    while (p < le && (txtbuf->byte_at(p) == ' ' || txtbuf->byte_at(p) == '\t')) ++p;
    if (p + 2 >= le) continue;
    p += 1;  // inside the first word
    char last = stlbuf->byte_at(le - 1);
    txtbuf->insert(p, "x");
    bool quiet = stlbuf->byte_at(le) == last;  // the line end moved by one
    txtbuf->remove(p, p + 1);
    if (quiet && stlbuf->byte_at(le - 1) == last) return p;
  }
  return -1;
}

// Puts a line "\tmo" into the middle of the document and returns the position after
// its "mo": a 'v' typed there completes "mov" and changes the line's last letter.
int LoudPosition() {
  static std::map<MyEdi*, int> done;
  auto it = done.find(ae);
  if (it != done.end()) return it->second;
  int ls = txtbuf->line_start(txtbuf->length() / 2);
  txtbuf->insert(ls, "\tmo\n");
  return done[ae] = ls + 3;
}

enum Draw { kNoDraw, kDraw };

// Types a character at `pos` and deletes it again, alternately: each iteration is one
// edit. With kDraw the window is redrawn after every edit, as the event loop would.
void Edits(benchmark::State& state, int pos, const char* ch, Draw draw) {
  bool typed = false;
  for (auto _ : state) {
    if (!typed) txtbuf->insert(pos, ch);
    else txtbuf->remove(pos, pos + 1);
    typed = !typed;
    if (draw == kDraw) Fl::flush();
  }
  if (typed) txtbuf->remove(pos, pos + 1);
  state.SetItemsProcessed(state.iterations());
}

void BM_TypeInLine(benchmark::State& state, size_t bytes, Draw draw) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes);
  int pos = QuietPosition();
  if (pos < 0) return state.SkipWithError("no line to type in");
  ae->insert_position(pos);
  ae->show_insert_position();
  Fl::flush();
  Edits(state, pos, "x", draw);
}

void BM_TypeChangingLastLetter(benchmark::State& state, size_t bytes, Draw draw) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes);
  int pos = LoudPosition();
  ae->insert_position(pos);
  ae->show_insert_position();
  Fl::flush();
  txtbuf->insert(pos, "v");
  bool loud = stlbuf->byte_at(pos) == 'J';
  txtbuf->remove(pos, pos + 1);
  if (!loud) return state.SkipWithError("'mov' was not completed");
  Edits(state, pos, "v", draw);
}

void BM_StyleInit(benchmark::State& state, size_t bytes) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes);
  for (auto _ : state) {
    style_init();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * txtbuf->length());
}

// What a repaint costs by its extent: the line of the cursor (what the display itself
// asks for after a one-line edit), the whole editor (what the attach call asks for), and
// the whole tab group.
enum Extent { kLine, kEditor, kTabGroup };

void BM_Repaint(benchmark::State& state, Extent extent) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(1u << 20);
  int pos = QuietPosition();
  ae->insert_position(pos);
  ae->show_insert_position();
  Fl::flush();
  for (auto _ : state) {
    if (extent == kLine) ae->redisplay_range(txtbuf->line_start(pos), txtbuf->line_end(pos));
    else if (extent == kEditor) ae->damage(FL_DAMAGE_EXPOSE);
    else tbs->redraw();
    Fl::flush();
  }
  state.SetItemsProcessed(state.iterations());
}

struct Registrar {
  Registrar() {
    const struct {
      const char* name;
      size_t bytes;
    } sizes[] = {{"100KB", 100u << 10}, {"1MB", 1u << 20}, {"10MB", 10u << 20}};
    for (const auto& s : sizes) {
      benchmark::RegisterBenchmark((std::string("upkeep/type_in_line/asm/") + s.name).c_str(),
                                   BM_TypeInLine, s.bytes, kNoDraw)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          (std::string("upkeep/type_in_line+draw/asm/") + s.name).c_str(), BM_TypeInLine,
          s.bytes, kDraw)
          ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& s : sizes) {
      benchmark::RegisterBenchmark(
          (std::string("upkeep/type_last_letter/asm/") + s.name).c_str(),
          BM_TypeChangingLastLetter, s.bytes, kNoDraw)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("upkeep/repaint/line", BM_Repaint, kLine)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/repaint/editor", BM_Repaint, kEditor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/repaint/tab_group", BM_Repaint, kTabGroup)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/style_init/asm/10MB", BM_StyleInit, 10u << 20)
        ->Unit(benchmark::kMillisecond);
  }
} registrar;

}  // namespace
