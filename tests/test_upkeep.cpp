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

#include "app/app.h"
#include "commands/commands.h"
#include "editor/MyEdi.h"
#include "highlight/tokenizer.h"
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
  return const_cast<Fl_Menu_Item*>(mmenu->find_item("&Einstellungen/Syntaxhighligth"));
}

// Flips the check box and calls its handler, as a click in the menu does.
void ToggleHighlighting(bool on) {
  Fl_Menu_Item* item = SyntaxItem();
  ASSERT_NE(item, nullptr);
  if (on) item->set();
  else item->clear();
  menu_syntax_cb(mmenu, nullptr);
}

// Types `s` at the cursor key by key.
void Type(const char* s) {
  for (; *s; ++s) {
    if (*s == '\n') Fl_Text_Editor::kf_enter(0, ae);
    else Fl_Text_Editor::kf_default(static_cast<unsigned char>(*s), ae);
  }
}

// Pastes `s` at the cursor through the clipboard, as the menu's Paste does.
void Paste(const std::string& s) {
  Fl::copy(s.data(), static_cast<int>(s.size()), 1);
  cb_Einf(nullptr, nullptr);
}

void PutLetter(int pos, char c) { stlbuf->replace(pos, pos + 1, &c, 1); }

class Upkeep : public ::testing::Test {
 protected:
  void SetUp() override { StartApp(); }
  MyEdi* Open(const std::string& name, const std::string& text) {
    return dialogs.OpenFile(tmp / name, text);
  }
  std::string FreshOfActive() {
    return Fresh(Text(), ae->GetFlag(EF_KIND), ae->GetFlag(EF_HIGHLIGHT));
  }
  TempDir tmp{"qw-upkeep"};
  FakeDialogs dialogs;
};

// ---------------------------------------------------------------------------------
// Random edits

// How the style buffer is compared with a fresh styling after each step.
enum class Oracle {
  kExact,       // no comments can arise: every letter equals the fresh styling
  kStaleC,      // line comments only: a word character may keep a 'C' it once had
  kLengthOnly,  // block comments too: only lengths, letters and bookmark marks
};

struct RandomRun {
  const char* what;
  const char* file;
  int kind;
  Oracle oracle;
  std::vector<const char*> pieces;  // pieces of text that edits type or paste
  bool bookmarks;                   // toggle bookmarks among the edits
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

std::vector<const char*> Plus(std::vector<const char*> v, std::vector<const char*> more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

bool IsSeparator(char c, int kind) {
  return c == ' ' || c == '\t' || c == ',' || c == '\n' || (kind == KIND_C && c == ';');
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
  int Pos() { return Below(txtbuf->length() + 1); }
  // A range of at most `most` bytes inside the text.
  void Range(int most, int& a, int& b) {
    a = Pos();
    b = std::min(txtbuf->length(), a + 1 + Below(most));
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

Step NextStep(Fuzzer& f, bool bookmarks) {
  int len = txtbuf->length();
  int choice = f.Below(bookmarks ? 21 : 20);
  // Keep the document small enough for a fresh styling after every step.
  if (len > 5000 && choice < 8) choice = 8;
  std::ostringstream os;
  int a = 0, b = 0;
  std::string s;
  switch (choice) {
    case 0: case 1: case 2: case 3: {
      a = f.Pos();
      s = f.Piece();
      os << "type '" << s << "' at " << a;
      return {os.str(), true, [a, s] {
                ae->insert_position(a);
                Type(s.c_str());
              }};
    }
    case 4: {
      a = f.Pos();
      s = f.Pieces(1 + f.Below(4));
      os << "insert '" << s << "' at " << a;
      return {os.str(), true, [a, s] { txtbuf->insert(a, s.c_str()); }};
    }
    case 5: case 6: {
      a = f.Pos();
      s = f.Lines();
      os << "paste lines '" << s << "' at " << a;
      return {os.str(), true, [a, s] {
                ae->insert_position(a);
                Paste(s);
              }};
    }
    case 7: {
      f.Range(12, a, b);
      s = f.Lines();
      os << "select " << a << ".." << b << " and paste lines '" << s << "' over it";
      return {os.str(), true, [a, b, s] {
                txtbuf->select(a, b);
                Paste(s);
              }};
    }
    case 8: case 9: {
      f.Range(20, a, b);
      os << "remove " << a << ".." << b;
      return {os.str(), true, [a, b] { txtbuf->remove(a, b); }};
    }
    case 10: {
      a = f.Pos();
      int n = 1 + f.Below(4);
      os << n << " x backspace at " << a;
      return {os.str(), true, [a, n] {
                ae->insert_position(a);
                for (int i = 0; i < n; ++i) Fl_Text_Editor::kf_backspace(0, ae);
              }};
    }
    case 11: {
      a = f.Pos();
      int n = 1 + f.Below(4);
      os << n << " x delete at " << a;
      return {os.str(), true, [a, n] {
                ae->insert_position(a);
                for (int i = 0; i < n; ++i) Fl_Text_Editor::kf_delete(0, ae);
              }};
    }
    case 12: {
      f.Range(40, a, b);
      s = f.Pieces(f.Below(4));
      os << "replace " << a << ".." << b << " by '" << s << "'";
      return {os.str(), true, [a, b, s] { txtbuf->replace(a, b, s.c_str()); }};
    }
    case 13: {
      f.Range(30, a, b);
      int how = f.Below(3);
      s = f.Piece();
      os << "select " << a << ".." << b
         << (how == 0 ? " and cut" : how == 1 ? " and press delete" : " and type '" + s + "'");
      return {os.str(), true, [a, b, how, s] {
                txtbuf->select(a, b);
                if (how == 0) cb_Auss(nullptr, nullptr);
                else if (how == 1) Fl_Text_Editor::kf_delete(0, ae);
                else Type(s.c_str());
              }};
    }
    case 14: case 15: {
      bool menu = f.Below(2);
      return {menu ? "undo from the menu" : "undo key", true,
              [menu] { menu ? cb_Rueckg(nullptr, nullptr) : (void)Fl_Text_Editor::kf_undo(0, ae); }};
    }
    case 16: {
      bool menu = f.Below(2);
      return {menu ? "redo from the menu" : "redo key", true, [menu] {
                menu ? cb_Wiederherstellen(nullptr, nullptr) : (void)Fl_Text_Editor::kf_redo(0, ae);
              }};
    }
    case 17: {
      f.Range(200, a, b);
      os << "select " << a << ".." << b;
      return {os.str(), false, [a, b] { txtbuf->select(a, b); }};
    }
    case 18: {
      a = f.Pos();
      os << "move the cursor to " << a << " and one line down";
      return {os.str(), false, [a] {
                ae->insert_position(a);
                Fl_Text_Editor::kf_move(FL_Down, ae);
              }};
    }
    case 19: {
      a = f.Pos();
      os << "copy a selection at " << a << " and unselect";
      return {os.str(), false, [a] {
                txtbuf->select(a, std::min(txtbuf->length(), a + 7));
                cb_Kopieren(nullptr, nullptr);
                txtbuf->unselect();
              }};
    }
    default: {
      a = f.Pos();
      os << "toggle a bookmark at " << a;
      return {os.str(), false, [a] {
                ae->insert_position(a);
                cb_LZToggle(nullptr, nullptr);
              }};
    }
  }
}

// Checks the letters of the active document against the run's oracle. Empty when fine.
std::string CheckLetters(const RandomRun& run, bool after_edit) {
  std::string text = Text();
  std::string style = Styles();
  if (style.size() != text.size())
    return "style buffer " + std::to_string(style.size()) + " bytes, text " +
           std::to_string(text.size());
  std::string fresh = Fresh(text, run.kind, 1);
  switch (run.oracle) {
    case Oracle::kExact:
      if (style != fresh) return "differs from a fresh styling at " + FirstDifference(style, fresh, text);
      break;
    case Oracle::kStaleC:
      for (size_t i = 0; i < text.size(); ++i) {
        if (style[i] == fresh[i]) continue;
        if (style[i] == 'C' && !IsSeparator(text[i], run.kind)) continue;
        return "differs from a fresh styling (beyond a kept 'C') at " +
               FirstDifference(style, fresh, text);
      }
      break;
    case Oracle::kLengthOnly:
      for (size_t i = 0; i < style.size(); ++i)
        if (!strchr("ABCEFGHIJK", style[i]))
          return "letter '" + std::string(1, style[i]) + "' at " + std::to_string(i);
      if (after_edit) {
        for (const MyEdi::sLZ& lz : ae->vLZArr)
          if (lz.iPos < static_cast<int>(style.size()) && style[lz.iPos] != 'B')
            return "bookmark at " + std::to_string(lz.iPos) + " not marked";
      }
      break;
  }
  return "";
}

std::string StartText(Fuzzer& f) {
  std::string s;
  for (int i = 0; i < 60; ++i) s += f.Pieces(1 + f.Below(8)) + "\n";
  return s;
}

}  // namespace

TEST_F(Upkeep, RandomEditingKeepsStyleBufferInStep) {
  const RandomRun runs[] = {
      {"asm without comments", "r.asm", KIND_ASM, Oracle::kExact, kAsmPieces, false, 0x1234567u},
      {"C without comments", "r.c", KIND_C, Oracle::kExact, kCPieces, false, 0x2345678u},
      {"asm with line comments", "l.asm", KIND_ASM, Oracle::kStaleC,
       Plus(kAsmPieces, {";", "; note", "//", "/", ";/"}), false, 0x3456789u},
      {"C with line comments", "l.c", KIND_C, Oracle::kStaleC,
       Plus(kCPieces, {"//", "// c", "/", "a/b"}), false, 0x456789Au},
      {"asm with block comments and bookmarks", "b.asm", KIND_ASM, Oracle::kLengthOnly,
       Plus(kAsmPieces, {";", ";*", "*/", "/*", "*", "/", "/**/", "; x */"}), true, 0x56789ABu},
      {"C with block comments and bookmarks", "b.c", KIND_C, Oracle::kLengthOnly,
       Plus(kCPieces, {"/*", "*/", "*", "/", "//", "/**/", "/* x"}), true, 0x6789ABCu},
  };
  const int kSteps = 2500;
  for (const RandomRun& run : runs) {
    SCOPED_TRACE(run.what);
    Fuzzer f(run);
    MyEdi* e = Open(run.file, StartText(f));
    ASSERT_EQ(e->GetFlag(EF_KIND), run.kind);
    ASSERT_EQ(e->GetFlag(EF_HIGHLIGHT), 1);
    std::string problem = CheckLetters(run, false);
    ASSERT_EQ(problem, "") << "after opening";

    for (int i = 0; i < kSteps; ++i) {
      Step step = NextStep(f, run.bookmarks);
      std::string before = step.edits ? "" : Styles();
      step.act();
      ASSERT_EQ(stlbuf->length(), txtbuf->length()) << "step " << i << ": " << step.what;
      if (!step.edits && step.what.find("bookmark") == std::string::npos) {
        ASSERT_EQ(Styles(), before) << "step " << i << " changed no text: " << step.what;
      }
      problem = CheckLetters(run, step.edits);
      ASSERT_EQ(problem, "") << "step " << i << ": " << step.what;
      if (i % 250 == 0) Fl::flush();
    }
    if (run.oracle == Oracle::kLengthOnly) {
      // A rebuild through the menu puts the whole document right, bookmarks included.
      ToggleHighlighting(false);
      ToggleHighlighting(true);
      EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), ae))
          << FirstDifference(Styles(), WithBookmarks(FreshOfActive(), ae), Text());
    }
  }
}

// ---------------------------------------------------------------------------------
// Which lines an edit restyles. Letters set by hand to 'D' (which the styler never
// writes) show which parts were left alone.

TEST_F(Upkeep, EditRestylesItsLinesAndOnlyWhenNeededTheRest) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    std::vector<int> wrong;  // positions set to 'D' before the edit
    std::function<void()> edit;
    const char* text_after;
    const char* styles_after;
    int siMod_after;  // -1: not checked
  } cases[] = {
      {"typing inside a line that keeps its last letter restyles only that line", "t.asm",
       "mov a,b\nnop ; done\nclr c\n", {0, 19},
       [] { ae->insert_position(11); Type("x"); },
       "mov a,b\nnopx ; done\nclr c\n",
       "DJJAHAHA" "AAAAACCCCCCA" "DJJAAA", -1},
      {"completing 'mov' at the end of a line restyles to the end of the text", "m.asm",
       "nop\nmo\nclr c\nsetb c\n", {0, 7, 13},
       [] { ae->insert_position(6); Type("v"); },
       "nop\nmov\nclr c\nsetb c\n",
       "DJJA" "JJJA" "JJJAAA" "JJJJAAA", -1},
      {"deleting one of two characters keeps the last letter: only that line", "d.asm",
       "nop\nxy\nclr c\n", {0, 7},
       [] { ae->insert_position(5); Fl_Text_Editor::kf_backspace(0, ae); },
       "nop\ny\nclr c\n",
       "DJJA" "AA" "DJJAAA", -1},
      {"deleting the only character of a line restyles to the end of the text", "o.asm",
       "nop\nx\nclr c\n", {0, 6},
       [] { ae->insert_position(5); Fl_Text_Editor::kf_backspace(0, ae); },
       "nop\n\nclr c\n",
       "DJJA" "A" "JJJAAA", -1},
      {"pasting lines restyles from the first touched line to the last pasted one", "p.asm",
       "nop\nclr c\nsetb c\n", {0, 4, 10},
       [] { ae->insert_position(3); Paste("\nmov a,b\nrl x"); },
       "nop\nmov a,b\nrl x\nclr c\nsetb c\n",
       "JJJA" "JJJAHAHA" "JJAAA" "DJJAAA" "DJJJAAA", -1},
      {"a pasted last line whose letter changes restyles to the end", "q.asm",
       "nop\nclr c\n", {0, 4},
       [] { ae->insert_position(3); Paste("\nmov a,b\nrl a"); },
       "nop\nmov a,b\nrl a\nclr c\n",
       "JJJA" "JJJAHAHA" "JJAHA" "JJJAAA", -1},
      {"a restyle to the end starts again at the first line, from the state the first "
       "pass left", "r.asm",
       "mov a,b\nnop\nclr c\n", {12},
       [] {
         ae->insert_position(7);
         Type(" /*");  // leaves a block comment open for the next restyle
         ae->insert_position(14);
         Paste(" /**/ mov");
       },
       "mov a,b /*\nnop /**/ mov\nclr c\n",
       "JJJAHAHACA" "A" "JJJACCCCAJJJ" "A" "JJJAAA", 0},
      {"'/' '*' typed at the end of a C line leave the '*' plain and the rest alone", "s.c",
       "int x;\nint y;\n", {7},
       [] { ae->insert_position(6); Type("/*"); },
       "int x;/*\nint y;\n",
       "FFFAAACA" "A" "DFFAAAA", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.file, c.text);
    ASSERT_EQ(Styles(), FreshOfActive());
    for (int p : c.wrong) PutLetter(p, 'D');
    c.edit();
    ASSERT_EQ(Text(), c.text_after);
    EXPECT_EQ(Styles(), c.styles_after) << FirstDifference(Styles(), c.styles_after, Text());
    if (c.siMod_after >= 0) {
      EXPECT_EQ(siMod, c.siMod_after);
    }
  }
}

TEST_F(Upkeep, SlashStarTypedKeyByKeyNeverRestylesTheRest) {
  Open("k.c", "int x;\nint y;\n");
  PutLetter(7, 'D');
  ae->insert_position(6);
  Type("/");
  EXPECT_EQ(Styles(), "FFFAAAA" "A" "DFFAAAA") << "after '/'";
  EXPECT_EQ(siMod, 0);
  Type("*");
  EXPECT_EQ(Styles(), "FFFAAACA" "A" "DFFAAAA") << "after '*'";
  EXPECT_EQ(siMod, 1);
}

// ---------------------------------------------------------------------------------
// The highlighting toggle, the tab switch, a new document

TEST_F(Upkeep, MenuToggleRebuildsAndKeepsBookmarks) {
  MyEdi* e = Open("t.asm", "loop: mov a,#20h ; load\n\tdjnz r7,loop\n");
  ae->insert_position(6);
  cb_LZToggle(nullptr, nullptr);
  ae->insert_position(30);
  cb_LZToggle(nullptr, nullptr);
  ASSERT_EQ(e->vLZArr.size(), 2u);

  ToggleHighlighting(false);
  EXPECT_EQ(e->GetFlag(EF_HIGHLIGHT), 0);
  EXPECT_EQ(Styles(), WithBookmarks(std::string(Text().size(), 'A'), e)) << "switched off";

  // Edits while off: only plain letters and the marks.
  ae->insert_position(0);
  Type("mov a,b ; c /* d\n");
  Paste("setb p1_0\n#1 ;x\n");
  txtbuf->remove(3, 5);
  cb_Rueckg(nullptr, nullptr);
  EXPECT_EQ(Styles(), WithBookmarks(std::string(Text().size(), 'A'), e)) << "edited while off";

  ToggleHighlighting(true);
  EXPECT_EQ(e->GetFlag(EF_HIGHLIGHT), 1);
  EXPECT_EQ(Styles(), WithBookmarks(FreshOfActive(), e)) << "switched on";
  EXPECT_NE(Styles().find('J'), std::string::npos);
  EXPECT_NE(Styles().find('C'), std::string::npos);
}

TEST_F(Upkeep, TabSwitchRestylesGarbledLettersAndRemarksBookmarks) {
  MyEdi* a = Open("a.asm", "mov a,#1 ; one\nnop\n");
  ae->insert_position(4);
  cb_LZToggle(nullptr, nullptr);
  const std::string want_a = WithBookmarks(FreshOfActive(), a);
  ASSERT_EQ(Styles(), want_a);
  stlbuf->text(std::string(Text().size(), 'N').c_str());

  MyEdi* b = Open("b.c", "int x; // two\n");
  const std::string want_b = FreshOfActive();
  stlbuf->text(std::string(Text().size(), 'L').c_str());

  tbs->value(a);
  cb_tbs(tbs, nullptr);
  ASSERT_EQ(ae, a);
  EXPECT_EQ(Styles(), want_a);

  tbs->value(b);
  cb_tbs(tbs, nullptr);
  ASSERT_EQ(ae, b);
  EXPECT_EQ(Styles(), want_b);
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
  MyEdi* e = ae;
  ASSERT_TRUE(e->bUnnamed);
  ASSERT_EQ(e->GetFlag(EF_HIGHLIGHT), 0);
  struct Edit {
    const char* what;
    std::function<void()> act;
  } edits[] = {
      {"typing", [] { Type("mov a,#1 ; x\n"); }},
      {"pasting lines", [] { Paste("setb p1_0\nclr c\n"); }},
      {"backspace", [] { Fl_Text_Editor::kf_backspace(0, ae); }},
      {"cutting a selection", [] { txtbuf->select(2, 9); cb_Auss(nullptr, nullptr); }},
      {"undo", [] { cb_Rueckg(nullptr, nullptr); }},
      {"redo", [] { cb_Wiederherstellen(nullptr, nullptr); }},
      {"typing at the start", [] { ae->insert_position(0); Type("djnz r7,x\n"); }},
  };
  for (const Edit& ed : edits) {
    ed.act();
    ASSERT_EQ(stlbuf->length(), txtbuf->length()) << ed.what;
    EXPECT_EQ(Styles(), std::string(Text().size(), 'A')) << ed.what;
  }
  ToggleHighlighting(true);
  EXPECT_EQ(Styles(), FreshOfActive());
  EXPECT_NE(Styles().find('J'), std::string::npos);
  // Once switched on, typing is coloured too.
  ae->insert_position(txtbuf->length());
  Type("\nnop");
  EXPECT_EQ(Styles(), FreshOfActive());
  EXPECT_EQ(Styles().substr(Styles().size() - 3), "JJJ");
}

TEST_F(Upkeep, CursorAndSelectionLeaveLettersAlone) {
  Open("c.asm", "loop: mov a,(b) ; x\n\tdjnz r7,loop\nnop\n");
  Type("nop\n");  // modified: a change notification also re-marks bookmarks
  ae->insert_position(10);
  cb_LZToggle(nullptr, nullptr);
  PutLetter(2, 'D');  // a letter no restyle would write
  PutLetter(30, 'D');
  const std::string before = Styles();
  struct Move {
    const char* what;
    std::function<void()> act;
  } moves[] = {
      {"cursor set", [] { ae->insert_position(17); }},
      {"cursor keys", [] {
         Fl_Text_Editor::kf_move(FL_Right, ae);
         Fl_Text_Editor::kf_move(FL_Down, ae);
         Fl_Text_Editor::kf_move(FL_Home, ae);
         Fl_Text_Editor::kf_move(FL_End, ae);
       }},
      {"shift-selection", [] {
         Fl_Text_Editor::kf_shift_move(FL_Left, ae);
         Fl_Text_Editor::kf_shift_move(FL_Up, ae);
       }},
      {"select and unselect", [] { txtbuf->select(3, 25); txtbuf->unselect(); }},
      {"select all and copy", [] {
         Fl_Text_Editor::kf_select_all(0, ae);
         cb_Kopieren(nullptr, nullptr);
       }},
      {"bracket selected, key released", [] {
         txtbuf->select(16, 17);  // the "("
         ae->handle(FL_KEYUP);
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
    ASSERT_EQ(stlbuf->length(), txtbuf->length()) << "before any edit";
    for (const std::string& name : c.save_as) {
      dialogs.files.push_back(tmp / name);
      cb_Speichern1(nullptr, nullptr);
      ASSERT_STREQ(ae->FPath, (tmp / name).c_str());
      ae->insert_position(0);
      Type("mov a,b\n");
      ASSERT_EQ(stlbuf->length(), txtbuf->length()) << "typing after saving as " << name;
    }
    ae->insert_position(txtbuf->length());
    Type("clr c\n");
    Paste("setb c\nnop\n");
    Fl_Text_Editor::kf_backspace(0, ae);
    cb_Rueckg(nullptr, nullptr);
    ASSERT_EQ(stlbuf->length(), txtbuf->length()) << "after the edits";
    EXPECT_EQ(Styles(), FreshOfActive()) << FirstDifference(Styles(), FreshOfActive(), Text());
  }
}
