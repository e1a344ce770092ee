#include "core/symbols.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace {

// Line numbers from byte positions.
class Lines {
 public:
  explicit Lines(const std::string& t) {
    starts_.push_back(0);
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == '\n') starts_.push_back(static_cast<int>(i + 1));
  }
  int Of(int pos) const {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), pos) -
                            starts_.begin());
  }

 private:
  std::vector<int> starts_;
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool Alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// ---- assembler ----

// Symbol characters of the assembler: letters, digits, '_', '.', '$'; no digit first.
bool AsmFirst(char c) { return Alpha(c) || c == '_' || c == '.' || c == '$'; }
bool AsmNext(char c) { return AsmFirst(c) || Digit(c); }

// The symbol starting at `p` (empty when none); `p` moves past it.
std::string AsmWord(const std::string& t, size_t& p) {
  size_t s = p;
  if (p < t.size() && AsmFirst(t[p]))
    while (p < t.size() && AsmNext(t[p])) ++p;
  return t.substr(s, p - s);
}

std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void SkipBlanks(const std::string& t, size_t& p) {
  while (p < t.size() && Blank(t[p])) ++p;
}

// Calls f(lineStart, lineEnd) for each line.
template <class F>
void ForEachLine(const std::string& t, F f) {
  size_t s = 0;
  while (s <= t.size()) {
    size_t e = t.find('\n', s);
    if (e == std::string::npos) e = t.size();
    f(s, e);
    s = e + 1;
  }
}

std::vector<Symbol> AsmLabels(const std::string& t, const Lines& lines) {
  std::vector<Symbol> out;
  ForEachLine(t, [&](size_t s, size_t e) {
    size_t p = s;
    SkipBlanks(t, p);
    size_t at = p;
    std::string name = AsmWord(t, p);
    if (!name.empty() && p < e && t[p] == ':')
      out.push_back({name, static_cast<int>(at), lines.Of(static_cast<int>(at))});
  });
  return out;
}

bool EquDirective(const std::string& lowered) {
  return lowered == ".equ" || lowered == ".gblequ" || lowered == ".lclequ";
}

std::vector<Symbol> AsmVariables(const std::string& t, const Lines& lines) {
  std::vector<Symbol> out;
  auto add = [&](const std::string& name, size_t at) {
    out.push_back({name, static_cast<int>(at), lines.Of(static_cast<int>(at))});
  };
  ForEachLine(t, [&](size_t s, size_t e) {
    size_t p = s;
    SkipBlanks(t, p);
    size_t at = p;
    std::string first = AsmWord(t, p);
    if (first.empty() || p > e) return;
    std::string lfirst = Lowered(first);
    if (EquDirective(lfirst)) {  // .equ name, value
      if (p < e && !Blank(t[p])) return;
      SkipBlanks(t, p);
      size_t nat = p;
      std::string name = AsmWord(t, p);
      if (!name.empty() && name[0] != '.') add(name, nat);
      return;
    }
    if (first[0] == '.') return;
    SkipBlanks(t, p);
    if (p < e && t[p] == '=') {  // name = value, name == value, name =: value
      add(first, at);
      return;
    }
    size_t q = p;
    std::string second = Lowered(AsmWord(t, q));
    if ((EquDirective(second) || second == "equ") && (q >= e || Blank(t[q]))) add(first, at);
  });
  return out;
}

// ---- C ----

struct Tok {
  enum Kind { Ident, Num, Str, Punct, Group } kind;
  std::string_view text;  // into the scanned text
  int pos;
  bool Is(const char* p) const { return kind == Punct && text == p; }
};

bool CFirst(char c) { return Alpha(c) || c == '_' || c == '$'; }
bool CNext(char c) { return CFirst(c) || Digit(c); }

// Reads C text token by token; comments and preprocessor lines are dropped, string and
// character literals come as one Str token each.
class Lexer {
 public:
  explicit Lexer(const std::string& text) : t_(text), n_(text.size()) {}

  bool Next(Tok* out) {
    while (p_ < n_) {
      char c = t_[p_];
      if (c == '\n') {
        lineStart_ = true;
        ++p_;
      } else if (Blank(c)) {
        ++p_;
      } else if (c == '/' && At(p_ + 1, '*')) {
        SkipBlockComment();
      } else if (c == '/' && At(p_ + 1, '/')) {
        SkipToLineEnd();
      } else if (c == '#' && lineStart_) {
        SkipDirective();
      } else {
        size_t s = p_;
        Tok::Kind kind = Tok::Punct;
        if (c == '"' || c == '\'') {
          kind = Tok::Str;
          ++p_;
          while (p_ < n_ && t_[p_] != c && t_[p_] != '\n')
            p_ += (t_[p_] == '\\' && p_ + 1 < n_) ? 2 : 1;
          if (At(p_, c)) ++p_;
        } else if (CFirst(c)) {
          kind = Tok::Ident;
          while (p_ < n_ && CNext(t_[p_])) ++p_;
        } else if (Digit(c)) {
          kind = Tok::Num;
          while (p_ < n_ && (CNext(t_[p_]) || t_[p_] == '.')) ++p_;
        } else {
          ++p_;
        }
        lineStart_ = false;
        *out = {kind, t_.substr(s, p_ - s), static_cast<int>(s)};
        return true;
      }
    }
    return false;
  }

 private:
  bool At(size_t i, char c) const { return i < n_ && t_[i] == c; }
  void SkipBlockComment() {  // at "/*"
    size_t e = t_.find("*/", p_ + 2);
    p_ = (e == std::string_view::npos) ? n_ : e + 2;
  }
  void SkipToLineEnd() {
    while (p_ < n_ && t_[p_] != '\n') ++p_;
  }
  // A preprocessor line, with its continuations and comments.
  void SkipDirective() {
    while (p_ < n_ && t_[p_] != '\n') {
      if (t_[p_] == '\\' && At(p_ + 1, '\n'))
        p_ += 2;
      else if (t_[p_] == '\\' && At(p_ + 1, '\r') && At(p_ + 2, '\n'))
        p_ += 3;
      else if (t_[p_] == '/' && At(p_ + 1, '*'))
        SkipBlockComment();
      else if (t_[p_] == '/' && At(p_ + 1, '/'))
        SkipToLineEnd();
      else
        ++p_;
    }
  }

  std::string_view t_;
  size_t n_;
  size_t p_ = 0;
  bool lineStart_ = true;
};

// Words that are never the name of a function or a variable.
const std::set<std::string, std::less<>>& CKeywords() {
  static const std::set<std::string, std::less<>> k = {
      // C
      "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Noreturn", "_Static_assert",
      "_Thread_local", "auto", "break", "case", "char", "const", "continue", "default", "do",
      "double", "else", "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long",
      "register", "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch",
      "typedef", "union", "unsigned", "void", "volatile", "while",
      // the 8051 compiler's storage classes and qualifiers
      "__asm", "__at", "__banked", "__bdata", "__bit", "__code", "__compact", "__critical",
      "__data", "__endasm", "__far", "__idata", "__interrupt", "__large", "__naked", "__near",
      "__nonbanked", "__pdata", "__reentrant", "__sbit", "__sfr", "__sfr16", "__sfr32", "__small",
      "__using", "__xdata", "_asm", "_endasm", "asm", "at", "bit", "code", "data", "idata",
      "interrupt", "pdata", "reentrant", "sbit", "sfr", "sfr16", "sfr32", "using", "xdata",
      "critical", "__attribute__"};
  return k;
}

// Names that take an argument list without being a function: "__at (0x80)",
// "__interrupt (1)", "__using (2)", "__attribute__ ((...))".
bool Attribute(std::string_view w) {
  static const std::set<std::string, std::less<>> a = {
      "__at",          "at",         "_at_",     "__interrupt", "interrupt", "__using", "using",
      "__attribute__", "__critical", "critical", "__trap",      "__sdcccall"};
  return a.count(w) > 0;
}

bool NameToken(const Tok& t) { return t.kind == Tok::Ident && !CKeywords().count(t.text); }

// Index just past the group that opens at `i` with `open` and closes with `close`.
size_t PastGroup(const std::vector<Tok>& v, size_t i, const char* open, const char* close) {
  int depth = 0;
  for (; i < v.size(); ++i) {
    if (v[i].Is(open))
      ++depth;
    else if (v[i].Is(close) && --depth == 0)
      return i + 1;
  }
  return v.size();
}

// The function a statement that is followed by '{' defines, or null.
const Tok* FunctionName(const std::vector<Tok>& st) {
  int depth = 0;
  for (const Tok& t : st) {
    if (t.kind == Tok::Group) return nullptr;
    if (t.Is("(")) ++depth;
    if (t.Is(")")) --depth;
    if (depth == 0 && t.Is("=")) return nullptr;
  }
  for (size_t i = 0; i + 1 < st.size(); ++i)
    if (st[i + 1].Is("(") && NameToken(st[i]) && !Attribute(st[i].text)) return &st[i];
  return nullptr;
}

// The variable one declarator of a declaration defines; false when it defines none.
bool DeclaredName(std::vector<Tok> part, Tok* name) {
  // Drop the initializer.
  int depth = 0;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i].Is("(") || part[i].Is("[")) ++depth;
    if (part[i].Is(")") || part[i].Is("]")) --depth;
    if (depth == 0 && part[i].Is("=")) {
      part.resize(i);
      break;
    }
  }
  // Drop attributes with their arguments, and array bounds.
  std::vector<Tok> v;
  for (size_t i = 0; i < part.size();) {
    const Tok& t = part[i];
    if (t.kind == Tok::Ident && Attribute(t.text) && i + 1 < part.size()) {
      if (part[i + 1].Is("(")) {
        i = PastGroup(part, i + 1, "(", ")");
        continue;
      }
      if (part[i + 1].kind == Tok::Num) {  // the old form "at 0x80"
        i += 2;
        continue;
      }
    }
    if (t.Is("[")) {
      i = PastGroup(part, i, "[", "]");
      continue;
    }
    v.push_back(t);
    ++i;
  }
  // A parameter list makes it a function, unless the name sits in "(*name)".
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].Is("(")) continue;
    if (i > 0 && NameToken(v[i - 1])) return false;
    if (i + 1 < v.size() && v[i + 1].Is("*")) {
      size_t end = PastGroup(v, i, "(", ")");
      for (size_t k = end; k-- > i + 1;)
        if (NameToken(v[k])) {
          *name = v[k];
          return true;
        }
    }
    return false;
  }
  // Otherwise the last name after any struct, union or enum body, unless it is a tag.
  size_t from = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].kind == Tok::Group) from = i + 1;
  for (size_t k = v.size(); k-- > from;) {
    if (!NameToken(v[k])) continue;
    if (k > 0 && v[k - 1].kind == Tok::Ident &&
        (v[k - 1].text == "struct" || v[k - 1].text == "union" || v[k - 1].text == "enum"))
      return false;
    *name = v[k];
    return true;
  }
  return false;
}

void Declaration(const std::vector<Tok>& st, std::vector<Tok>& vars) {
  for (const Tok& t : st)
    if (t.kind == Tok::Ident && (t.text == "typedef" || t.text == "extern" || t.text == "__asm" ||
                                 t.text == "_asm" || t.text == "asm"))
      return;
  std::vector<Tok> part;
  int depth = 0;
  for (size_t i = 0; i <= st.size(); ++i) {
    if (i == st.size() || (depth == 0 && st[i].Is(","))) {
      Tok name{Tok::Ident, {}, 0};
      if (DeclaredName(part, &name)) vars.push_back(name);
      part.clear();
      continue;
    }
    if (st[i].Is("(") || st[i].Is("[")) ++depth;
    if (st[i].Is(")") || st[i].Is("]")) --depth;
    part.push_back(st[i]);
  }
}

// Walks the file level of C text: the functions it defines and the variables it declares.
void ScanC(const std::string& text, std::vector<Tok>* functions, std::vector<Tok>* variables) {
  Lexer lex(text);
  std::vector<Tok> st;  // the file-level statement read so far
  int linkage = 0;      // open extern "C" { blocks, whose contents count as file level
  Tok t{Tok::Punct, {}, 0};
  while (lex.Next(&t)) {
    if (t.Is("{")) {
      if (st.size() == 2 && st[0].kind == Tok::Ident && st[0].text == "extern" &&
          st[1].kind == Tok::Str) {
        ++linkage;
        st.clear();
        continue;
      }
      // Past the body or initializer; its contents are not file level.
      Tok in{Tok::Punct, {}, 0};
      for (int depth = 1; depth > 0 && lex.Next(&in);) {
        if (in.Is("{"))
          ++depth;
        else if (in.Is("}"))
          --depth;
      }
      if (const Tok* fn = FunctionName(st)) {
        if (functions) functions->push_back(*fn);
        st.clear();
      } else {
        st.push_back({Tok::Group, "{}", t.pos});
      }
    } else if (t.Is("}")) {  // the end of an extern "C" block, or a stray one
      if (linkage > 0) --linkage;
      st.clear();
    } else if (t.Is(";")) {
      if (variables) Declaration(st, *variables);
      st.clear();
    } else {
      st.push_back(t);
    }
  }
}

std::vector<Symbol> ToSymbols(const std::vector<Tok>& toks, const Lines& lines) {
  std::vector<Symbol> out;
  for (const Tok& t : toks) out.push_back({std::string(t.text), t.pos, lines.Of(t.pos)});
  return out;
}

}  // namespace

std::vector<Symbol> FindLabels(const std::string& text, SourceLang lang) {
  Lines lines(text);
  if (lang == SourceLang::Asm) return AsmLabels(text, lines);
  std::vector<Tok> fns;
  ScanC(text, &fns, nullptr);
  return ToSymbols(fns, lines);
}

std::vector<Symbol> FindVariables(const std::string& text, SourceLang lang) {
  Lines lines(text);
  if (lang == SourceLang::Asm) return AsmVariables(text, lines);
  std::vector<Tok> vars;
  ScanC(text, nullptr, &vars);
  return ToSymbols(vars, lines);
}
