// The completion candidates and the case of keywords per file kind.
#include "core/completion.h"

#include <algorithm>
#include <set>

#include "core/asciicase.h"
#include "core/help8051.h"
#include "core/keywords.h"

namespace {

std::string InCase(const std::string& w, AsmCase c) {
  return c == AsmCase::Upper ? AsciiUpper(w) : AsciiLower(w);
}

// The length test comes first so that a word shorter than the prefix is refused; an empty prefix
// matches every word.
bool StartsWith(const std::string& word, const std::string& prefix) {
  return word.size() >= prefix.size() && SameIgnoringCase(word.substr(0, prefix.size()), prefix);
}

// Collects candidates group by group; a word given once is not given again.
class Collector {
 public:
  explicit Collector(const std::string& prefix) : prefix_(prefix) {}

  // seen_ outlives Close(), so a word stays with the first group that offers it: a label "r0"
  // keeps the lower-case register r0 out. The comparison is exact, so "R0" and "r0" can both be
  // listed.
  void Offer(const std::string& word, Completion::Kind kind) {
    if (!word.empty() && StartsWith(word, prefix_) && seen_.insert(word).second)
      group_.push_back({word, kind});
  }
  // Ends a group: its words are sorted alphabetically, ignoring case.
  void Close() {
    // Words equal but for case are ordered by their raw characters, which puts "Foo" before "foo"
    // and keeps the result independent of the order of the offers.
    std::stable_sort(group_.begin(), group_.end(), [](const Completion& a, const Completion& b) {
      const std::string la = AsciiLower(a.word), lb = AsciiLower(b.word);
      return la != lb ? la < lb : a.word < b.word;
    });
    out_.insert(out_.end(), group_.begin(), group_.end());
    group_.clear();
  }
  // Closes the group still open, so callers need no Close() after their last one. The result is
  // moved out, so call this once, at the end.
  std::vector<Completion> Take() {
    Close();
    return std::move(out_);
  }

 private:
  std::string prefix_;
  std::set<std::string> seen_;
  std::vector<Completion> group_, out_;
};

const char* const kAsmRegisters[] = {"a", "ab", "c", "dptr", "r0", "r1", "r2", "r3",
                                     "r4", "r5", "r6", "r7"};

}  // namespace

// The order of the loops is both the order of the list and the precedence between equal words;
// each Close() marks a group boundary.
std::vector<Completion> CompletionsFor(const std::string& prefix, const std::vector<Symbol>& labels,
                                       const std::vector<Symbol>& variables, SourceLang lang,
                                       AsmCase asm_case, const SfrSet& sfrs) {
  using K = Completion::Kind;
  Collector c(prefix);
  for (const Symbol& s : labels) c.Offer(s.name, K::Label);
  c.Close();
  for (const Symbol& s : variables) c.Offer(s.name, K::Variable);
  c.Close();
  if (lang == SourceLang::Asm) {
    for (const char* m : code_mnemo) c.Offer(InCase(m, asm_case), K::Mnemonic);
    c.Close();
    for (const char* r : kAsmRegisters) c.Offer(InCase(r, asm_case), K::Register);
    c.Close();
    for (const Sfr& s : sfrs.all())
      if (s.assembler_knows) c.Offer(InCase(s.name, asm_case), K::Sfr);
    c.Close();
    for (const Sfr& s : sfrs.all())
      for (const SfrBit& b : s.bits) c.Offer(InCase(b.asm_name, asm_case), K::Bit);
    c.Close();
    for (const char* d : sdas_direct) c.Offer(InCase(d, asm_case), K::Directive);
  } else {
    // Types and SDCC keywords share one group, so they are sorted together.
    for (const char* t : code_types) c.Offer(t, K::Keyword);
    for (const SdccKeyword& k : SdccKeywords())
      if (k.accepted) c.Offer(k.word, K::Keyword);
    c.Close();
    for (const Sfr& s : sfrs.all()) c.Offer(s.name, K::Sfr);
    c.Close();
    // A bit may carry several C names; each becomes a candidate of its own.
    for (const Sfr& s : sfrs.all())
      for (const SfrBit& b : s.bits)
        for (const std::string& n : SplitNames(b.c_names)) c.Offer(n, K::Bit);
  }
  return c.Take();
}

std::vector<Completion> CompletionsFor(const std::string& prefix, const std::string& text,
                                       SourceLang lang, AsmCase asm_case, const SfrSet& sfrs) {
  return CompletionsFor(prefix, FindLabels(text, lang), FindVariables(text, lang), lang,
                        asm_case, sfrs);
}

std::string KeywordInCase(const std::string& word, SourceLang lang, AsmCase asm_case,
                          const SfrSet& sfrs) {
  // No lookup happens here: any word passed in is recased, so the caller must pass only keywords.
  if (lang == SourceLang::Asm) return InCase(word, asm_case);
  if (const Sfr* s = sfrs.Find(word)) return s->name;
  SfrBitRef b = sfrs.FindBit(word);
  // Masks are tried only when no bit has the name.
  if (!b) b = sfrs.FindMask(word);
  if (b)
    for (const std::string& n : SplitNames(b.info().c_names))
      if (SameIgnoringCase(n, word)) return n;
  // Also reached when a bit or mask was found but none of its C names equals the word.
  return word;
}
