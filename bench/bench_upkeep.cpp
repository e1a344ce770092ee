// Cost of keeping the style buffer in step with typing: single keys typed into large
// assembler documents through the real text buffer of a real editor widget (which runs
// style_update and changed_cb): inside a line, at the end of a comment line, keys that
// change a keyword at a line end, keys that open or close a block comment; with and
// without the redraw. Also a whole-document rebuild with style_init and what repaints
// of different extents cost.
// Needs a display; scripts/bench.sh starts Xvfb when there is none.
#include <FL/Fl.H>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>  // mkdtemp, unlink, rmdir

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <string>

#include "program.h"
#include "editor/dialogs.h"
#include "commands/file_commands.h"
#include "editor/MyEdi.h"
#include "editor/bufmem.h"
#include "core/tokenizer.h"
#include "highlight/upkeep.h"
#include "textgen.h"
#include "chooser_answer.h"

namespace {

bool StartWindow() {
  static bool ok = [] {
    if (!getenv("DISPLAY")) return false;
    TheApp();
    Win()->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    return true;
  }();
  return ok;
}

// Opens a generated assembler document of `bytes` through the Open command, once per
// size, and makes it the active document.
// With `unclosed`, the text has no block comments ("/*" and "*/" become "/ " and "* "),
// so that one opened anywhere runs to the end of the document.
MyEdi* Document(size_t bytes, bool unclosed = false) {
  static std::map<std::pair<size_t, bool>, MyEdi*> docs;
  auto it = docs.find({bytes, unclosed});
  if (it == docs.end()) {
    char dir[] = "/tmp/qw-bench-XXXXXX";
    if (!mkdtemp(dir)) return nullptr;
    std::string path = std::string(dir) + "/doc.asm";
    std::string text = GenerateAsmSource(bytes);
    for (size_t i = 0; unclosed && i + 1 < text.size(); ++i)
      if ((text[i] == '/' && text[i + 1] == '*') || (text[i] == '*' && text[i + 1] == '/'))
        text[i + 1] = ' ';
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    ChooserAnswer answer;
    answer.path = path;
    DialogBackend* before = dlg_set_backend(&answer);
    cb_Oeffnen(nullptr, nullptr);
    dlg_set_backend(before);
    unlink(path.c_str());
    rmdir(dir);
    it = docs.emplace(std::make_pair(bytes, unclosed), Active()).first;
  }
  MyEdi* e = it->second;
  if (Active() != e) {
    Tabs()->value(e);
    MainWindow::cb_tbs(Tabs(), nullptr);
  }
  return e;
}

// Position in the middle of the document where a typed 'x' changes the letters of a
// word but not the last letter of its line, so that only that line is restyled.
int QuietPosition() {
  int len = ActiveText()->length();
  for (int ls = ActiveText()->line_start(len / 2); ls < len; ls = ActiveText()->line_end(ls) + 1) {
    int le = ActiveText()->line_end(ls);
    if (le - ls < 16) continue;
    int p = ls;
    while (p < le && (ActiveText()->byte_at(p) == ' ' || ActiveText()->byte_at(p) == '\t')) ++p;
    if (p + 2 >= le) continue;
    p += 1;  // inside the first word
    char last = ActiveStyles()->byte_at(le - 1);
    ActiveText()->insert(p, "x");
    bool quiet = ActiveStyles()->byte_at(le) == last;  // the line end moved by one
    ActiveText()->remove(p, p + 1);
    if (quiet && ActiveStyles()->byte_at(le - 1) == last) return p;
  }
  return -1;
}

// A line put into the middle of a document, and a key typed (or taken away first) in it.
struct Snippet {
  const char* text;  // whole lines
  int offset;        // where the key goes, from the start of the snippet
  const char* key;   // one character
  bool remove_first; // the first edit takes the key away (a BackSpace), the next types it
};

// Puts the snippet into the active document once, at a line start in the middle where
// no block comment is open, and returns the key's position.
int SnippetPosition(const Snippet& sn) {
  static std::map<std::pair<MyEdi*, const char*>, int> done;
  auto key = std::make_pair(Active(), sn.text);
  auto it = done.find(key);
  if (it != done.end()) return it->second;
  int ls = ActiveText()->line_start(ActiveText()->length() / 2);
  while (ls > 0 && ActiveStyles()->byte_at(ls - 1) == 'C') ls = ActiveText()->line_end(ls) + 1;
  ActiveText()->insert(ls, sn.text);
  // Snippets put in earlier move with the text.
  const int n = static_cast<int>(strlen(sn.text));
  for (auto& d : done)
    if (d.first.first == Active() && d.second >= ls) d.second += n;
  return done[key] = ls + sn.offset;
}

enum Draw { kNoDraw, kDraw };

// Types a character at `pos` and takes it away again, alternately (or the other way
// round): each iteration is one edit. With kDraw the window is redrawn after every
// edit, as the event loop would.
void Edits(benchmark::State& state, int pos, const char* ch, Draw draw, bool remove_first) {
  bool typed = remove_first;
  for (auto _ : state) {
    if (!typed) ActiveText()->insert(pos, ch);
    else ActiveText()->remove(pos, pos + 1);
    typed = !typed;
    if (draw == kDraw) Fl::flush();
  }
  if (typed != remove_first) {
    if (typed) ActiveText()->remove(pos, pos + 1);
    else ActiveText()->insert(pos, ch);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TypeInLine(benchmark::State& state, size_t bytes, Draw draw) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes);
  int pos = QuietPosition();
  if (pos < 0) return state.SkipWithError("no line to type in");
  Active()->insert_position(pos);
  Active()->show_insert_position();
  Fl::flush();
  Edits(state, pos, "x", draw, false);
}

// What the key does to the letters, checked once before the timing.
using Effect = bool (*)(int pos);

void BM_Snippet(benchmark::State& state, size_t bytes, Snippet sn, Effect effect, Draw draw,
                bool unclosed) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes, unclosed);
  int pos = SnippetPosition(sn);
  Active()->insert_position(pos);
  Active()->show_insert_position();
  Fl::flush();
  if (sn.remove_first) ActiveText()->remove(pos, pos + 1);
  else ActiveText()->insert(pos, sn.key);
  bool works = effect(pos);
  if (sn.remove_first) ActiveText()->insert(pos, sn.key);
  else ActiveText()->remove(pos, pos + 1);
  if (!works) return state.SkipWithError("the key does not do what the benchmark is about");
  Edits(state, pos, sn.key, draw, sn.remove_first);
}

// "mo" + 'v' at a line end: the line's last letter changes.
const Snippet kCompleteMov = {"\tmo\n", 3, "v", false};
bool MovCompleted(int pos) { return ActiveStyles()->byte_at(pos) == 'J'; }
// BackSpace turning "dptrx" into "dptr" at a line end.
const Snippet kDptrBackSpace = {"\tmov\tdptrx\n", 9, "x", true};
bool DptrFound(int pos) { return ActiveStyles()->byte_at(pos - 1) == 'H'; }
// A letter typed at the end of a comment line.
const Snippet kCommentEnd = {"\tnop\t; comment\n", 14, "s", false};
bool CommentGrown(int pos) { return ActiveStyles()->byte_at(pos) == 'C'; }
// '*' after a '/': opens a block comment, which the next "*/" further down closes.
const Snippet kOpenComment = {"\tnop\t/\n", 6, "*", false};
bool CommentOpened(int pos) { return ActiveStyles()->byte_at(pos + 1) == 'C'; }
// The same '*' in a document where nothing closes the comment: it runs to the end, so
// every letter after the key changes, alternately to 'C' and back. The key restyles the
// view and a stretch past it; the rest is left to the idle job, which the timed loop
// does not run (the check finishes it once).
bool CommentToEnd(int pos) {
  style_finish(Active());
  return ActiveStyles()->byte_at(pos + 1) == 'C' && ActiveStyles()->byte_at(ActiveText()->length() - 2) == 'C';
}
// '/' after a '*' inside a block comment: closes it a few lines before its old end.
const Snippet kCloseComment = {"/* open\n\tnop *\n\tnop\n\tnop */\n", 14, "/", false};
bool CommentClosed(int pos) { return ActiveStyles()->byte_at(pos + 1) == 'A'; }

void BM_StyleInit(benchmark::State& state, size_t bytes) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(bytes);
  for (auto _ : state) {
    style_init(Active());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ActiveText()->length());
}

// Switching between two 10 MB documents, drawn: the tab group's callback makes the
// chosen one active, as a click on its tab does.
void BM_TabSwitch(benchmark::State& state) {
  if (!StartWindow()) return state.SkipWithError("no display");
  MyEdi* docs[2] = {Document(10u << 20), Document(10u << 20, true)};
  int i = 0;
  for (auto _ : state) {
    i ^= 1;
    Tabs()->value(docs[i]);
    MainWindow::cb_tbs(Tabs(), nullptr);
    Fl::flush();
    if (Active() != docs[i]) state.SkipWithError("tab not switched");
  }
}

// The '*' that opens a block comment nothing closes, and its BackSpace, each followed
// by all the restyling left pending (what the idle job does after the key).
void BM_CommentToEndFinished(benchmark::State& state) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(10u << 20, true);
  const int pos = SnippetPosition(kOpenComment);
  bool typed = false;
  for (auto _ : state) {
    if (!typed) ActiveText()->insert(pos, "*");
    else ActiveText()->remove(pos, pos + 1);
    typed = !typed;
    style_finish(Active());
  }
  if (typed) ActiveText()->remove(pos, pos + 1);
  style_finish(Active());
  state.SetItemsProcessed(state.iterations());
}

// Keys as the window gets them: a letter typed into a line and taken away again with
// BackSpace, alternately, each through the editor's key handling (with its repaint of
// only the changed line); with `flush_every` keys between redraws, as a burst of keys
// arrives before the window draws.
void BM_Keys(benchmark::State& state, int flush_every) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(10u << 20);
  int pos = QuietPosition();
  if (pos < 0) return state.SkipWithError("no line to type in");
  Active()->insert_position(pos);
  Active()->show_insert_position();
  Fl::focus(Active());
  Fl::flush();
  char letter[] = "x";
  bool typed = false;
  int n = 0;
  for (auto _ : state) {
    Fl::e_keysym = typed ? FL_BackSpace : 'x';
    Fl::e_text = typed ? const_cast<char*>("") : letter;
    Fl::e_length = typed ? 0 : 1;
    Fl::e_state = 0;
    Active()->handle(FL_KEYBOARD);
    typed = !typed;
    if (++n % flush_every == 0) Fl::flush();
  }
  if (typed) ActiveText()->remove(pos, pos + 1);
  Fl::flush();
  state.SetItemsProcessed(state.iterations());
}

// Counting the lines of a 10 MB document: the toolkit's count, which its display runs
// over the whole text when the text is attached (and cannot be spared: the display keeps
// its line total only through its own change callback), beside the memchr count the
// line-number column uses.
void BM_CountLines(benchmark::State& state, bool toolkit) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(10u << 20);
  const int len = ActiveText()->length();
  for (auto _ : state) {
    int n = toolkit ? ActiveText()->count_lines(0, len) : CountNewlines(ActiveText(), 0, len);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

// What a repaint costs by its extent: the line of the cursor (what the display itself
// asks for after a one-line edit), the whole editor (what the attach call asks for), and
// the whole tab group.
enum Extent { kLine, kEditor, kTabGroup };

void BM_Repaint(benchmark::State& state, Extent extent) {
  if (!StartWindow()) return state.SkipWithError("no display");
  Document(1u << 20);
  int pos = QuietPosition();
  Active()->insert_position(pos);
  Active()->show_insert_position();
  Fl::flush();
  for (auto _ : state) {
    if (extent == kLine) Active()->redisplay_range(ActiveText()->line_start(pos), ActiveText()->line_end(pos));
    else if (extent == kEditor) Active()->damage(FL_DAMAGE_EXPOSE);
    else Tabs()->redraw();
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
    const struct {
      const char* name;
      Snippet snippet;
      Effect effect;
      Draw draw;
      bool unclosed;
    } keys[] = {
        {"type_last_letter", kCompleteMov, MovCompleted, kNoDraw, false},
        {"backspace_keyword_end", kDptrBackSpace, DptrFound, kNoDraw, false},
        {"type_comment_end", kCommentEnd, CommentGrown, kNoDraw, false},
        {"open_block_comment", kOpenComment, CommentOpened, kNoDraw, false},
        {"open_block_comment+draw", kOpenComment, CommentOpened, kDraw, false},
        {"close_block_comment", kCloseComment, CommentClosed, kNoDraw, false},
        {"block_comment_to_end", kOpenComment, CommentToEnd, kNoDraw, true},
    };
    for (const auto& s : sizes) {
      benchmark::RegisterBenchmark((std::string("upkeep/type_in_line/asm/") + s.name).c_str(),
                                   BM_TypeInLine, s.bytes, kNoDraw)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          (std::string("upkeep/type_in_line+draw/asm/") + s.name).c_str(), BM_TypeInLine,
          s.bytes, kDraw)
          ->Unit(benchmark::kMicrosecond);
      for (const auto& k : keys)
        benchmark::RegisterBenchmark(
            (std::string("upkeep/") + k.name + "/asm/" + s.name).c_str(), BM_Snippet, s.bytes,
            k.snippet, k.effect, k.draw, k.unclosed)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("upkeep/repaint/line", BM_Repaint, kLine)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/repaint/editor", BM_Repaint, kEditor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/repaint/tab_group", BM_Repaint, kTabGroup)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/style_init/asm/10MB", BM_StyleInit, 10u << 20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("upkeep/tab_switch/asm/10MB", BM_TabSwitch)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("upkeep/block_comment_to_end+pending/asm/10MB",
                                 BM_CommentToEndFinished)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("upkeep/keys/asm/10MB", BM_Keys, 1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/keys_burst10/asm/10MB", BM_Keys, 10)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("upkeep/count_lines/toolkit/10MB", BM_CountLines, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("upkeep/count_lines/memchr/10MB", BM_CountLines, false)
        ->Unit(benchmark::kMillisecond);
  }
} registrar;

}  // namespace
