// The style buffer kept in step with the text under real edits: documents opened
// through the Open command, changed through the editor's key functions, the clipboard,
// undo and redo, the highlighting toggle and the tab switch.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "workspace/workspace.h"
#include "commands/bookmark_commands.h"
#include "commands/edit_commands.h"
#include "commands/file_commands.h"
#include "commands/settings_commands.h"
#include "editor/MyEdi.h"
#include "core/tokenizer.h"
#include "highlight/upkeep.h"
#include "support/fake_dialogs.h"
#include "support/gui.h"

namespace {

// Letters of a whole-document styling from a closed block comment, as a rebuild gives.
// Leaves the program's block-comment state as it was.
std::string Fresh(const std::string& text, int kind, int highlight) {
  int saved = siMod;
  siMod = 0;
  std::string style(text.size(), 'A');
  style_parse(text.c_str(), &style[0], static_cast<int>(text.size()), kind, highlight);
  siMod = saved;
  return style;
}

std::string WithBookmarks(std::string style, const MyEdi* e) {
  for (const MyEdi::sLZ& lz : e->vLZArr)
    if (lz.iPos >= 0 && lz.iPos < static_cast<int>(style.size())) style[lz.iPos] = 'B';
  return style;
}

// Describes the first position where two style strings differ, with its line.
std::string FirstDifference(const std::string& got, const std::string& want,
                            const std::string& text) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "none";
  size_t ls = text.rfind('\n', i == 0 ? 0 : i - 1);
  ls = (ls == std::string::npos || i == 0) ? 0 : ls + 1;
  size_t le = text.find('\n', i);
  if (le == std::string::npos) le = text.size();
  std::ostringstream os;
  os << "position " << i << " of " << text.size();
  if (i < got.size() && i < want.size())
    os << ": got '" << got[i] << "', want '" << want[i] << "'";
  else
    os << ": lengths " << got.size() << " and " << want.size();
  if (ls <= le && le <= text.size() && ls <= got.size() && le <= got.size() && le <= want.size())
    os << "\n  line  '" << text.substr(ls, le - ls) << "'\n  got   '" << got.substr(ls, le - ls)
       << "'\n  want  '" << want.substr(ls, le - ls) << "'";
  return os.str();
}

Fl_Menu_Item* SyntaxItem() {
  return const_cast<Fl_Menu_Item*>(Menu()->find_item("&Einstellungen/Syntaxhighligth"));
}

// Flips the check box and calls its handler, as a click in the menu does.
void ToggleHighlighting(bool on) {
  Fl_Menu_Item* item = SyntaxItem();
  ASSERT_NE(item, nullptr);
  if (on) item->set();
  else item->clear();
  menu_syntax_cb(Menu(), nullptr);
}

// Types `s` at the cursor key by key.
void Type(const char* s) {
  for (; *s; ++s) {
    if (*s == '\n') Fl_Text_Editor::kf_enter(0, Active());
    else Fl_Text_Editor::kf_default(static_cast<unsigned char>(*s), Active());
  }
}

// Pastes `s` at the cursor through the clipboard, as the menu's Paste does.
void Paste(const std::string& s) {
  Fl::copy(s.data(), static_cast<int>(s.size()), 1);
  cb_Einf(nullptr, nullptr);
}

void PutLetter(int pos, char c) { ActiveStyles()->replace(pos, pos + 1, &c, 1); }

class Upkeep : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  void TearDown() override { style_set_reach(kStyleAtOnce, kStylePerStep); }
  MyEdi* Open(const std::string& name, const std::string& text) {
    return dialogs.OpenFile(tmp / name, text);
  }
  std::string FreshOfActive() {
    return Fresh(Text(), Active()->GetFlag(EF_KIND), Active()->GetFlag(EF_HIGHLIGHT));
  }
  TempDir tmp{"qw-upkeep"};
  FakeDialogs dialogs;
};

// ---------------------------------------------------------------------------------
// Random edits, compared after every step with a fresh styling of the same text

// One alphabet of random edits.
struct RandomRun {
  const char* what;
  const char* file;
  int kind;
  std::vector<const char*> pieces;  // pieces of text that edits type or paste
  bool bookmarks;                   // set, remove and clear bookmarks among the edits
  bool switches;                    // switch highlighting off and on among the edits
  uint32_t seed;
};

const std::vector<const char*> kAsmPieces = {
    "mov", "MOV", "mo", "v", "a", "A", "r7", "@r0", "@dptr", "#20h", "#0x1F", "0FFh", "FFh",
    "loop:", "setb", "p1_0", "P1.0", ".area", ".db", "CSEG", "djnz", "acc", "#table", "#",
    "'x'", "\"s\"", "c", "x", "_", "@", ".", "+", "-", "(", ")", "=", ":", " ", "  ", "\t",
    ",", ", ", "\n", "\n", "\n\n", "\r"};
const std::vector<const char*> kCPieces = {
    "int", "char", "unsigned", "__sfr", "__at", "(0x80)", "P0", "sizeof", "while", "if", "{",
    "}", ";", "x=1;", "a;b", "#include", "#define", "<reg51.h>", "in", "t", "mov", "a", "p1_0",
    "0x10", "x", "_", "(", ")", "=", "+", " ", "  ", "\t", ",", "\n", "\n", "\n\n"};
const std::vector<const char*> kAsmComments = {";", "; note", "//", "/", ";/", ";*", "*"};
const std::vector<const char*> kCComments = {"//", "// c", "/", "a/b", "*"};
const std::vector<const char*> kBlockComments = {"/*", "*/", "/*", "*/", "*", "/",
                                                 "/**/", "/*/", "/* x", "x */"};

std::vector<const char*> Plus(std::vector<const char*> v, std::vector<const char*> more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

class Fuzzer {
 public:
  explicit Fuzzer(const RandomRun& run) : run_(run), state_(run.seed) {}

  uint32_t Next() {
    // xorshift32: the same sequence on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  std::string Piece() { return run_.pieces[Below(static_cast<int>(run_.pieces.size()))]; }
  std::string Pieces(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Piece();
    return s;
  }
  std::string Lines() {
    std::string s;
    int n = 2 + Below(4);
    for (int i = 0; i < n; ++i) s += Pieces(1 + Below(6)) + "\n";
    return s + Pieces(Below(3));
  }
  int Pos() { return Below(ActiveText()->length() + 1); }
  // A range of at most `most` bytes inside the text.
  void Range(int most, int& a, int& b) {
    a = Pos();
    b = std::min(ActiveText()->length(), a + 1 + Below(most));
  }
  // A position near a bookmark (or anywhere when there is none), so that edits and
  // toggles meet the marks.
  int NearBookmark() {
    if (Active()->vLZArr.empty() || Below(3) == 0) return Pos();
    int p = Active()->vLZArr[Below(static_cast<int>(Active()->vLZArr.size()))].iPos + Below(5) - 2;
    return std::max(0, std::min(ActiveText()->length(), p));
  }

 private:
  const RandomRun& run_;
  uint32_t state_;
};

// One step of a random run: what it did, and whether it may change the text.
struct Step {
  std::string what;
  bool edits;
  std::function<void()> act;
};

Step NextStep(Fuzzer& f, const RandomRun& run) {
  int len = ActiveText()->length();
  int choice = f.Below(run.bookmarks ? 26 : 21);
  if (run.switches && f.Below(60) == 0) {
    bool on = !Active()->GetFlag(EF_HIGHLIGHT);
    return {on ? "switch highlighting on" : "switch highlighting off", false,
            [on] { ToggleHighlighting(on); }};
  }
  // Keep the document small enough for a fresh styling after every step.
  if (len > 5000 && choice < 8) choice = 8;
  std::ostringstream os;
  int a = 0, b = 0;
  std::string s;
  switch (choice) {
    case 0: case 1: case 2: case 3: {
      a = run.bookmarks ? f.NearBookmark() : f.Pos();
      s = f.Piece();
      os << "type '" << s << "' at " << a;
      return {os.str(), true, [a, s] {
                Active()->insert_position(a);
                Type(s.c_str());
              }};
    }
    case 4: {
      a = f.Pos();
      s = f.Pieces(1 + f.Below(4));
      os << "insert '" << s << "' at " << a;
      return {os.str(), true, [a, s] { ActiveText()->insert(a, s.c_str()); }};
    }
    case 5: case 6: {
      a = f.Pos();
      s = f.Lines();
      os << "paste lines '" << s << "' at " << a;
      return {os.str(), true, [a, s] {
                Active()->insert_position(a);
                Paste(s);
              }};
    }
    case 7: {
      f.Range(12, a, b);
      s = f.Lines();
      os << "select " << a << ".." << b << " and paste lines '" << s << "' over it";
      return {os.str(), true, [a, b, s] {
                ActiveText()->select(a, b);
                Paste(s);
              }};
    }
    case 8: case 9: {
      f.Range(20, a, b);
      os << "remove " << a << ".." << b;
      return {os.str(), true, [a, b] { ActiveText()->remove(a, b); }};
    }
    case 10: {
      a = run.bookmarks ? f.NearBookmark() : f.Pos();
      int n = 1 + f.Below(4);
      os << n << " x backspace at " << a;
      return {os.str(), true, [a, n] {
                Active()->insert_position(a);
                for (int i = 0; i < n; ++i) Fl_Text_Editor::kf_backspace(0, Active());
              }};
    }
    case 11: {
      a = run.bookmarks ? f.NearBookmark() : f.Pos();
      int n = 1 + f.Below(4);
      os << n << " x delete at " << a;
      return {os.str(), true, [a, n] {
                Active()->insert_position(a);
                for (int i = 0; i < n; ++i) Fl_Text_Editor::kf_delete(0, Active());
              }};
    }
    case 12: {
      f.Range(40, a, b);
      s = f.Pieces(f.Below(4));
      os << "replace " << a << ".." << b << " by '" << s << "'";
      return {os.str(), true, [a, b, s] { ActiveText()->replace(a, b, s.c_str()); }};
    }
    case 13: {
      f.Range(30, a, b);
      int how = f.Below(3);
      s = f.Piece();
      os << "select " << a << ".." << b
         << (how == 0 ? " and cut" : how == 1 ? " and press delete" : " and type '" + s + "'");
      return {os.str(), true, [a, b, how, s] {
                ActiveText()->select(a, b);
                if (how == 0) cb_Auss(nullptr, nullptr);
                else if (how == 1) Fl_Text_Editor::kf_delete(0, Active());
                else Type(s.c_str());
              }};
    }
    case 14: case 15: {
      bool menu = f.Below(2);
      return {menu ? "undo from the menu" : "undo key", true,
              [menu] { menu ? cb_Rueckg(nullptr, nullptr) : (void)Fl_Text_Editor::kf_undo(0, Active()); }};
    }
    case 16: {
      bool menu = f.Below(2);
      return {menu ? "redo from the menu" : "redo key", true, [menu] {
                menu ? cb_Wiederherstellen(nullptr, nullptr) : (void)Fl_Text_Editor::kf_redo(0, Active());
              }};
    }
    case 17: {
      f.Range(200, a, b);
      os << "select " << a << ".." << b;
      return {os.str(), false, [a, b] { ActiveText()->select(a, b); }};
    }
    case 18: {
      a = f.Pos();
      os << "move the cursor to " << a << " and one line down";
      return {os.str(), false, [a] {
                Active()->insert_position(a);
                Fl_Text_Editor::kf_move(FL_Down, Active());
              }};
    }
    case 19: {
      a = f.Pos();
      os << "copy a selection at " << a << " and unselect";
      return {os.str(), false, [a] {
                ActiveText()->select(a, std::min(ActiveText()->length(), a + 7));
                cb_Kopieren(nullptr, nullptr);
                ActiveText()->unselect();
              }};
    }
    case 20: {
      // A newline, where a bookmark's letter also tells whether a comment runs on.
      a = f.Pos();
      os << "type a newline at " << a;
      return {os.str(), true, [a] {
                Active()->insert_position(a);
                Type("\n");
              }};
    }
    case 25: {
      return {"clear all bookmarks", false, [] { cb_LZAll(nullptr, nullptr); }};
    }
    default: {
      a = f.NearBookmark();
      if (f.Below(3) == 0) {
        // On a newline: the end of the line around a position.
        a = ActiveText()->line_end(a);
      }
      os << "toggle a bookmark at " << a;
      return {os.str(), false, [a] {
                Active()->insert_position(a);
                cb_LZToggle(nullptr, nullptr);
              }};
    }
  }
}

// Compares the active document's letters with a fresh styling of its text, with the
// bookmarked characters marked. Empty when they agree.
std::string CompareWithFresh() {
  const std::string text = Text();
  const std::string style = Styles();
  if (style.size() != text.size())
    return "style buffer " + std::to_string(style.size()) + " bytes, text " +
           std::to_string(text.size());
  const std::string fresh = Fresh(text, Active()->GetFlag(EF_KIND), Active()->GetFlag(EF_HIGHLIGHT));
  const std::string want = WithBookmarks(fresh, Active());
  if (style != want) return "differs from a fresh styling at " + FirstDifference(style, want, text);
  // What removing each bookmark would show: the fresh letter.
  for (const MyEdi::sLZ& lz : Active()->vLZArr) {
    if (lz.iPos >= static_cast<int>(text.size()) || lz.cStyle == fresh[lz.iPos]) continue;
    return "the bookmark at " + std::to_string(lz.iPos) + " keeps '" + std::string(1, lz.cStyle) +
           "' to show on removal, fresh is '" + std::string(1, fresh[lz.iPos]) + "'";
  }
  return "";
}

std::string StartText(Fuzzer& f) {
  std::string s;
  for (int i = 0; i < 60; ++i) s += f.Pieces(1 + f.Below(8)) + "\n";
  return s;
}

const std::vector<RandomRun>& Runs() {
  static const std::vector<RandomRun> runs = {
      {"plain words, asm", "r.asm", KIND_ASM, kAsmPieces, false, false, 0x1234567u},
      {"plain words, C", "r.c", KIND_C, kCPieces, false, false, 0x2345678u},
      {"';' and '//' line comments, asm", "l.asm", KIND_ASM, Plus(kAsmPieces, kAsmComments),
       false, false, 0x3456789u},
      {"'//' line comments, C", "l.c", KIND_C, Plus(kCPieces, kCComments), false, false,
       0x456789Au},
      {"block comments, asm", "b.asm", KIND_ASM,
       Plus(Plus(kAsmPieces, kAsmComments), kBlockComments), false, false, 0x56789ABu},
      {"block comments, C", "b.c", KIND_C, Plus(Plus(kCPieces, kCComments), kBlockComments),
       false, false, 0x6789ABCu},
      {"bookmarks set, removed and cleared, asm with comments", "k.asm", KIND_ASM,
       Plus(Plus(kAsmPieces, kAsmComments), kBlockComments), true, false, 0x789ABCDu},
      {"bookmarks set, removed and cleared, C with comments", "k.c", KIND_C,
       Plus(Plus(kCPieces, kCComments), kBlockComments), true, false, 0x89ABCDEu},
      {"highlighting switched, C with comments and bookmarks", "s.c", KIND_C,
       Plus(Plus(kCPieces, kCComments), kBlockComments), true, true, 0x9ABCDEFu},
      {"highlighting switched, header (starts off)", "s.h", KIND_HEADER,
       Plus(Plus(kCPieces, kCComments), kBlockComments), true, true, 0xABCDEF1u},
  };
  return runs;
}

// Letters from the start up to `end` compared with a fresh styling's, bookmarks marked.
// Empty when they agree.
std::string ComparePrefixWithFresh(int end) {
  const std::string text = Text();
  const std::string want = WithBookmarks(Fresh(text, Active()->GetFlag(EF_KIND), Active()->GetFlag(EF_HIGHLIGHT)), Active());
  const std::string style = Styles();
  const size_t n = std::min(static_cast<size_t>(end), text.size());
  if (style.compare(0, n, want, 0, n) == 0) return "";
  return "before " + std::to_string(end) + ": " +
         FirstDifference(style.substr(0, n), want.substr(0, n), text);
}

// The random runs. With `pending`, an edit restyles at once only through the view and
// a few bytes past it, and the idle job a few lines a step: after every step the window
// is drawn, the letters through the view and up to the pending ones must be exact, and
// the pending ones are done now and then by the idle job or all at once.
void RunAll(const std::function<MyEdi*(const std::string&, const std::string&)>& Open,
            bool pending) {
  if (pending) style_set_reach(0, 64);
  const int kSteps = 3000;
  int deferred = 0;  // steps that left letters pending (only comments can)
  for (const RandomRun& run : Runs()) {
    SCOPED_TRACE(run.what);
    Fuzzer f(run);
    MyEdi* e = Open(run.file, StartText(f));
    ASSERT_EQ(e->GetFlag(EF_KIND), run.kind);
    ASSERT_EQ(e->GetFlag(EF_HIGHLIGHT), run.kind == KIND_HEADER ? 0 : 1);
    ASSERT_EQ(CompareWithFresh(), "") << run.what << ", after opening";

    for (int i = 0; i < kSteps; ++i) {
      Step step = NextStep(f, run);
      if (pending && !step.edits) style_finish(Active());  // a step that changes no text
      const std::string before = step.edits ? "" : Styles();
      const std::vector<MyEdi::sLZ> marks = Active()->vLZArr;
      step.act();
      const bool marks_changed = marks.size() != Active()->vLZArr.size() ||
                                 !std::equal(marks.begin(), marks.end(), Active()->vLZArr.begin(),
                                             [](const MyEdi::sLZ& x, const MyEdi::sLZ& y) {
                                               return x.iPos == y.iPos;
                                             });
      if (!step.edits && !marks_changed && step.what.find("highlighting") == std::string::npos) {
        ASSERT_EQ(Styles(), before) << run.what << ", step " << i << " changed no text: " << step.what;
      }
      if (!pending) {
        ASSERT_EQ(CompareWithFresh(), "") << run.what << ", step " << i << ": " << step.what;
        if (i % 250 == 0) Fl::flush();
        continue;
      }
      Fl::flush();
      if (StylePendingFrom(Active()) >= 0) {
        ++deferred;
        ASSERT_GT(StylePendingFrom(Active()), Active()->LastShownChar()) << "step " << i << ": pending letters in view";
      }
      ASSERT_EQ(ComparePrefixWithFresh(StylePendingFrom(Active()) >= 0 ? StylePendingFrom(Active()) : ActiveText()->length()), "")
          << run.what << ", step " << i << ": " << step.what;
      switch (f.Below(4)) {
        case 0:
          Fl::wait(0);  // one idle step, if one is due
          break;
        case 1:
          style_finish(Active());
          ASSERT_EQ(StylePendingFrom(Active()), -1);
          ASSERT_EQ(CompareWithFresh(), "") << run.what << ", step " << i << ": " << step.what;
          break;
      }
    }
    if (pending) {
      style_finish(Active());
      ASSERT_EQ(CompareWithFresh(), "") << run.what << ", at the end";
    }
  }
  if (pending) {
    EXPECT_GT(deferred, 500) << "the runs hardly ever left letters pending";
  }
}

}  // namespace

TEST_F(Upkeep, AfterEveryStepTheLettersAreThoseOfAFreshOpen) {
  RunAll([this](const std::string& n, const std::string& t) { return Open(n, t); }, false);
}

TEST_F(Upkeep, LettersLeftPendingAreExactInViewAndOnceDone) {
  RunAll([this](const std::string& n, const std::string& t) { return Open(n, t); }, true);
}

// ---------------------------------------------------------------------------------
// Which lines an edit restyles. Letters set by hand to 'D' (which the styler never
// writes) show which parts were left alone: every letter but those must equal a fresh
// styling of the new text.

TEST_F(Upkeep, EditRestylesItsLinesAndGoesOnOnlyWhileTheCommentStateDiffers) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    std::vector<int> wrong;  // positions set to 'D' before the edit
    std::function<void()> edit;
    const char* text_after;
    std::vector<int> kept;   // positions in the new text that still show 'D'
  } cases[] = {
      {"typing inside a line restyles only that line", "t.asm",
       "mov a,b\nnop ; done\nclr c\n", {0, 19},
       [] { Active()->insert_position(11); Type("x"); },
       "mov a,b\nnopx ; done\nclr c\n", {0, 20}},
      {"completing 'mov' at the end of a line restyles only that line", "m.asm",
       "nop\nmo\nclr c\nsetb c\n", {0, 7, 13},
       [] { Active()->insert_position(6); Type("v"); },
       "nop\nmov\nclr c\nsetb c\n", {0, 8, 14}},
      {"BackSpace turning 'dptrx' into 'dptr' at a line end restyles only that line", "b.asm",
       "nop\n\tmov dptrx\nclr c\n", {0, 15},
       [] { Active()->insert_position(14); Fl_Text_Editor::kf_backspace(0, Active()); },
       "nop\n\tmov dptr\nclr c\n", {0, 14}},
      {"typing at the end of a comment line restyles only that line", "c.asm",
       "nop\nmov a,b ; note\nclr c\n", {0, 19},
       [] { Active()->insert_position(18); Type("s"); },
       "nop\nmov a,b ; notes\nclr c\n", {0, 20}},
      {"deleting the only character of a line restyles only that line", "o.asm",
       "nop\nx\nclr c\n", {0, 6},
       [] { Active()->insert_position(5); Fl_Text_Editor::kf_backspace(0, Active()); },
       "nop\n\nclr c\n", {0, 5}},
      {"pasting lines restyles them and the line the paste ends in", "p.asm",
       "nop\nclr c\nsetb c\n", {0, 4, 10},
       [] { Active()->insert_position(3); Paste("\nmov a,b\nrl x"); },
       "nop\nmov a,b\nrl x\nclr c\nsetb c\n", {17, 23}},
      {"'/' typed at the end of a C line restyles only that line", "s.c",
       "int x;\nint y;\n", {8},
       [] { Active()->insert_position(6); Type("/"); },
       "int x;/\nint y;\n", {9}},
      {"'/' '*' typed at the end of a C line make the lines after it comment up to the "
       "'*/' that closes it, and no further", "k.c",
       "int x;\nint y;\nint z; */ int w;\nint v;\n", {8, 15, 33},
       [] { Active()->insert_position(6); Type("/*"); },
       "int x;/*\nint y;\nint z; */ int w;\nint v;\n", {35}},
      {"'*/' typed inside a comment gives the lines after it their colours back, up to "
       "the line where the comment used to end", "e.c",
       "/* open\nint a;\nint b; */ int c;\nint d;\n", {9, 16, 33},
       [] { Active()->insert_position(7); Type(" */"); },
       "/* open */\nint a;\nint b; */ int c;\nint d;\n", {36}},
      {"BackSpace over the '*' of an opener gives the rest its colours back", "u.c",
       "int a; /*\nint b;\nint c;\n", {},
       [] { Active()->insert_position(9); Fl_Text_Editor::kf_backspace(0, Active()); },
       "int a; /\nint b;\nint c;\n", {}},
      {"';' typed before '/*' in assembler makes it a line comment: the lines after it "
       "lose the comment up to its former end", "l.asm",
       "nop /* a\nmov a,b\nclr c */ nop\nsetb c\n", {0, 9, 31},
       [] { Active()->insert_position(4); Type(";"); },
       "nop ;/* a\nmov a,b\nclr c */ nop\nsetb c\n", {32}},
      {"';*' comments stop at a '/', which may open a block comment", "t2.asm",
       "nop ;* x\nmov a,b\nclr c\n", {},
       [] { Active()->insert_position(8); Type("/* y"); },
       "nop ;* x/* y\nmov a,b\nclr c\n", {}},
      {"typing after a comment left open at the end of the text", "z.c",
       "int a; /*\n", {},
       [] { Active()->insert_position(10); Type("int b"); },
       "int a; /*\nint b", {}},
      {"deleting the last line of a text that ends inside a comment", "y.c",
       "int a; /*\nint b", {},
       [] { ActiveText()->remove(10, 15); },
       "int a; /*\n", {}},
      {"a newline typed at the end of a text that ends inside a comment", "x.c",
       "int a; /*\nint b", {},
       [] { Active()->insert_position(15); Type("\n"); },
       "int a; /*\nint b\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.file, c.text);
    ASSERT_EQ(Styles(), FreshOfActive());
    for (int p : c.wrong) PutLetter(p, 'D');
    c.edit();
    ASSERT_EQ(Text(), c.text_after);
    std::string want = FreshOfActive();
    for (int p : c.kept) want[p] = 'D';
    EXPECT_EQ(Styles(), want) << FirstDifference(Styles(), want, Text());
  }
}

TEST_F(Upkeep, BlockCommentTypedKeyByKeyShowsWhatAFreshOpenShowsAfterEveryKey) {
  Open("k.c", "int x;\nint y;\nchar z; int w;\nint v;\n");
  struct Key {
    int pos;
    const char* key;
  } keys[] = {{6, "/"}, {7, "*"}, {23, "*"}, {24, "/"}, {8, " "}, {26, "\n"}};
  std::string typed;
  for (const Key& k : keys) {
    Active()->insert_position(k.pos);
    Type(k.key);
    typed += k.key;
    EXPECT_EQ(Styles(), FreshOfActive())
        << "after typing '" << typed << "'\n" << FirstDifference(Styles(), FreshOfActive(), Text());
  }
  EXPECT_EQ(Text(), "int x;/* \nint y;\nchar z;*/\n int w;\nint v;\n");
}

// A comment that nothing closes, opened and closed again near the top of a 2 MB
// document: the key restyles the view and a stretch past it at once and leaves the rest
// to the idle job; a scroll to the end before that job has run still draws exact
// letters; once it has run, every letter is a fresh styling's.
TEST_F(Upkeep, ACommentToTheEndIsRestyledInViewAtOnceAndElsewhereSoonAfter) {
  std::string text;
  for (int i = 0; text.size() < (2u << 20); ++i) text += "\tmov\ta, r" + std::to_string(i % 8) + "\t; c\n";
  MyEdi* e = Open("big.asm", text);
  const int line = ActiveText()->skip_lines(0, 5);
  for (const char* key : {"*", "\b"}) {
    SCOPED_TRACE(key);
    e->insert_position(line);
    e->scroll(1, 0);
    Fl::flush();
    if (*key == '*') Type("/*");
    else Fl_Text_Editor::kf_backspace(0, e);
    Fl::flush();  // the key drawn, its line in view
    ASSERT_GT(StylePendingFrom(e), 0) << "everything was restyled at once";
    ASSERT_LT(StylePendingFrom(e), ActiveText()->length() / 2);
    ASSERT_EQ(ComparePrefixWithFresh(StylePendingFrom(e)), "");

    // To the end, drawn before any idle step.
    e->scroll(ActiveText()->count_lines(0, ActiveText()->length()), 0);
    Fl::flush();
    ASSERT_GT(e->LastShownChar(), ActiveText()->length() - 10000) << "not scrolled to the end";
    const int top = ActiveText()->line_start(e->LastShownChar() - 200);
    const std::string fresh = FreshOfActive(), now = Styles();
    EXPECT_TRUE(now.compare(top, std::string::npos, fresh, top, std::string::npos) == 0)
        << "the letters drawn at the end: "
        << FirstDifference(now.substr(top), fresh.substr(top), Text().substr(top));
    EXPECT_TRUE(PumpUntil([&] { return StylePendingFrom(e) < 0; })) << "the idle job did not finish";
    EXPECT_EQ(CompareWithFresh(), "");
  }
}

// ---------------------------------------------------------------------------------
// The highlighting toggle, the tab switch, a new document

TEST_F(Upkeep, MenuToggleRebuildsAndKeepsBookmarks) {
  MyEdi* e = Open("t.asm", "loop: mov a,#20h ; load\n\tdjnz r7,loop\n");
  Active()->insert_position(6);
  cb_LZToggle(nullptr, nullptr);
  Active()->insert_position(30);
  cb_LZToggle(nullptr, nullptr);
  ASSERT_EQ(e->vLZArr.size(), 2u);

  ToggleHighlighting(false);
  EXPECT_EQ(e->GetFlag(EF_HIGHLIGHT), 0);
  EXPECT_EQ(Styles(), WithBookmarks(std::string(Text().size(), 'A'), e)) << "switched off";

  // Edits while off: only plain letters and the marks.
  Active()->insert_position(0);
  Type("mov a,b ; c /* d\n");
  Paste("setb p1_0\n#1 ;x\n");
  ActiveText()->remove(3, 5);
  cb_Rueckg(nullptr, nullptr);
  EXPECT_EQ(Styles(), WithBookmarks(std::string(Text().size(), 'A'), e)) << "edited while off";

  ToggleHighlighting(true);
  EXPECT_EQ(e->GetFlag(EF_HIGHLIGHT), 1);
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), e)) << "switched on";
  EXPECT_NE(Styles().find('J'), std::string::npos);
  EXPECT_NE(Styles().find('C'), std::string::npos);
}

TEST_F(Upkeep, TabSwitchKeepsLettersCurrentAndRemarksBookmarks) {
  MyEdi* a = Open("a.asm", "mov a,#1 ; one\nnop\n");
  Active()->insert_position(4);
  cb_LZToggle(nullptr, nullptr);
  Active()->insert_position(0);
  Type("/* open\n");  // leaves a block comment open in a's styling
  MyEdi* b = Open("b.c", "int x; // two\n");
  Active()->insert_position(0);
  Type("x /* ");
  Tabs()->value(a);
  MainWindow::cb_tbs(Tabs(), nullptr);
  ASSERT_EQ(Active(), a);
  ASSERT_EQ(a->vLZArr.size(), 1u);
  const int mark = a->vLZArr[0].iPos;
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), a)) << "after switching to a";
  PutLetter(mark, 'J');  // the bookmark's cell loses its mark behind the program's back

  Tabs()->value(b);
  MainWindow::cb_tbs(Tabs(), nullptr);
  ASSERT_EQ(Active(), b);
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), b)) << "after switching to b";
  Type("*/");
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), b)) << "typed in b";

  Tabs()->value(a);
  MainWindow::cb_tbs(Tabs(), nullptr);
  ASSERT_EQ(Active(), a);
  EXPECT_EQ(Styles()[mark], 'B') << "the switch marks the bookmark again";
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), a)) << "back in a";
}

// Through the real handlers: after "Schl&ießen" the document that becomes active shows
// its bookmarks in cyan, as after a tab switch.
TEST_F(Upkeep, ClosingATabRemarksTheBookmarksOfTheNextDocument) {
  MyEdi* a = Open("a.asm", "mov a,#1\nnop\n");
  Active()->insert_position(9);
  cb_LZToggle(nullptr, nullptr);
  ASSERT_EQ(Styles()[9], 'B');
  PutLetter(9, 'H');  // the mark went while another document was in front
  Open("b.asm", "nop\n");
  cb_Schl(nullptr, nullptr);
  ASSERT_EQ(Active(), a);
  EXPECT_TRUE(dialogs.Texts("message").empty());
  EXPECT_EQ(Styles()[9], 'B');
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), a));
}

TEST_F(Upkeep, RebuildStartsOutsideACommentLeftOpenByAnotherDocument) {
  Open("open.c", "int x; /* never closed\nint y;\n");
  EXPECT_EQ(siMod, 1);
  Open("next.asm", "mov a, b\n;c\n");
  EXPECT_EQ(Styles(), "JJJAHAAHA" "CCA");
}

TEST_F(Upkeep, NewDocumentKeepsPaceAndIsColouredWhenSwitchedOn) {
  Open("first.asm", "nop\n");
  cb_Neu(nullptr, nullptr);
  MyEdi* e = Active();
  ASSERT_TRUE(e->bUnnamed);
  ASSERT_EQ(e->GetFlag(EF_HIGHLIGHT), 0);
  // The editor shows the style buffer from the start: a bookmark set before any edit
  // is seen.
  EXPECT_EQ(e->style_buffer(), ActiveStyles());
  struct Edit {
    const char* what;
    std::function<void()> act;
  } edits[] = {
      {"typing", [] { Type("mov a,#1 ; x\n"); }},
      {"pasting lines", [] { Paste("setb p1_0\nclr c\n"); }},
      {"backspace", [] { Fl_Text_Editor::kf_backspace(0, Active()); }},
      {"cutting a selection", [] { ActiveText()->select(2, 9); cb_Auss(nullptr, nullptr); }},
      {"undo", [] { cb_Rueckg(nullptr, nullptr); }},
      {"redo", [] { cb_Wiederherstellen(nullptr, nullptr); }},
      {"typing at the start", [] { Active()->insert_position(0); Type("djnz r7,x\n"); }},
  };
  for (const Edit& ed : edits) {
    ed.act();
    ASSERT_EQ(ActiveStyles()->length(), ActiveText()->length()) << ed.what;
    EXPECT_EQ(Styles(), std::string(Text().size(), 'A')) << ed.what;
  }
  ToggleHighlighting(true);
  EXPECT_EQ(Styles(), FreshOfActive());
  EXPECT_NE(Styles().find('J'), std::string::npos);
  // Once switched on, typing is coloured too.
  Active()->insert_position(ActiveText()->length());
  Type("\nnop");
  EXPECT_EQ(Styles(), FreshOfActive());
  EXPECT_EQ(Styles().substr(Styles().size() - 3), "JJJ");
}

TEST_F(Upkeep, CursorAndSelectionLeaveLettersAlone) {
  Open("c.asm", "loop: mov a,(b) ; x\n\tdjnz r7,loop\nnop\n");
  Type("nop\n");  // modified: a change notification also re-marks bookmarks
  Active()->insert_position(10);
  cb_LZToggle(nullptr, nullptr);
  PutLetter(2, 'D');  // a letter no restyle would write
  PutLetter(30, 'D');
  const std::string before = Styles();
  struct Move {
    const char* what;
    std::function<void()> act;
  } moves[] = {
      {"cursor set", [] { Active()->insert_position(17); }},
      {"cursor keys", [] {
         Fl_Text_Editor::kf_move(FL_Right, Active());
         Fl_Text_Editor::kf_move(FL_Down, Active());
         Fl_Text_Editor::kf_move(FL_Home, Active());
         Fl_Text_Editor::kf_move(FL_End, Active());
       }},
      {"shift-selection", [] {
         Fl_Text_Editor::kf_shift_move(FL_Left, Active());
         Fl_Text_Editor::kf_shift_move(FL_Up, Active());
       }},
      {"select and unselect", [] { ActiveText()->select(3, 25); ActiveText()->unselect(); }},
      {"select all and copy", [] {
         Fl_Text_Editor::kf_select_all(0, Active());
         cb_Kopieren(nullptr, nullptr);
       }},
      {"bracket selected, key released", [] {
         ActiveText()->select(16, 17);  // the "("
         Active()->handle(FL_KEYUP);
       }},
      {"bookmark jumps", [] { cb_Vorw(nullptr, nullptr); cb_Zur(nullptr, nullptr); }},
  };
  for (const Move& m : moves) {
    m.act();
    EXPECT_EQ(Styles(), before) << m.what;
  }
}

TEST_F(Upkeep, EveryChangeReachesTheUpkeepOnce) {
  struct Case {
    const char* what;
    const char* file;  // opened with this text; null: a new document
    const char* text;
    std::vector<std::string> save_as;  // names given to Save as, in turn
  } cases[] = {
      {"opened file saved under two new names", "s.asm", "nop\n", {"s2.asm", "s3.c"}},
      {"new document saved under two names", nullptr, "", {"n1.asm", "n2.asm"}},
      {"file without a '.' in its name", "Makefile", "all:\n\tmake\n", {}},
      {"file without a '.' saved as assembler", "README", "mov\n", {"README.asm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file) Open(c.file, c.text);
    else cb_Neu(nullptr, nullptr);
    ASSERT_EQ(ActiveStyles()->length(), ActiveText()->length()) << "before any edit";
    for (const std::string& name : c.save_as) {
      dialogs.files.push_back(tmp / name);
      cb_Speichern1(nullptr, nullptr);
      ASSERT_STREQ(Active()->FPath, (tmp / name).c_str());
      Active()->insert_position(0);
      Type("mov a,b\n");
      ASSERT_EQ(ActiveStyles()->length(), ActiveText()->length()) << "typing after saving as " << name;
    }
    Active()->insert_position(ActiveText()->length());
    Type("clr c\n");
    Paste("setb c\nnop\n");
    Fl_Text_Editor::kf_backspace(0, Active());
    cb_Rueckg(nullptr, nullptr);
    ASSERT_EQ(ActiveStyles()->length(), ActiveText()->length()) << "after the edits";
    EXPECT_EQ(Styles(), FreshOfActive()) << FirstDifference(Styles(), FreshOfActive(), Text());
  }
}

TEST_F(Upkeep, KeysRedrawTheTabGroupOnlyWhenTheLabelColourChanges) {
  Open("r.asm", "nop\nmov a,b\n");
  Pump();
  Active()->insert_position(3);
  Type("x");  // the document becomes modified: the label turns red
  EXPECT_EQ(Tabs()->labelcolor(), FL_RED);
  EXPECT_TRUE(Tabs()->damage() & FL_DAMAGE_ALL);
  Pump();
  Type("y");
  Fl_Text_Editor::kf_backspace(0, Active());
  ActiveText()->select(0, 2);
  EXPECT_FALSE(Tabs()->damage() & FL_DAMAGE_ALL) << "an ordinary key repaints the whole tab group";
}
