// Case-insensitive search in a two-piece text: a table of cases run with the gap at
// every position, the case folding and a randomized comparison with the toolkit's own
// search, which the program used before.
#include <FL/Fl_Text_Buffer.H>
#include <FL/fl_utf8.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/textsearch.h"
#include "editor/bufmem.h"

namespace {

std::string Show(const TextMatch& m) { return std::to_string(m.start) + "-" + std::to_string(m.end); }

std::string ShowAll(const std::vector<TextMatch>& v) {
  std::string s;
  for (const TextMatch& m : v) s += (s.empty() ? "" : " ") + Show(m);
  return s;
}

std::vector<TextMatch> Parse(const std::string& every) {
  std::vector<TextMatch> v;
  std::istringstream in(every);
  for (std::string w; in >> w;) {
    size_t dash = w.find('-');
    v.push_back({std::stoul(w.substr(0, dash)), std::stoul(w.substr(dash + 1))});
  }
  return v;
}

// `text` split at `gap` into two separate blocks, as a gap buffer holds it.
struct Split {
  Split(const std::string& text, size_t gap) : a(text.substr(0, gap)), b(text.substr(gap)) {}
  TextSpans spans() const { return TextSpans(a.data(), a.size(), b.data(), b.size()); }
  std::string a, b;
};

}  // namespace

// Each case lists every match, overlapping ones included. From it follow what a search
// forwards (to the end or to a few bytes further) and backwards from every position
// must find, and what "all" finds.
TEST(TextSearch, TableOfCasesWithTheGapAtEveryPosition) {
  struct Case {
    const char* text;
    const char* needle;
    const char* every;
  } cases[] = {
      {"Loop loop LOOP", "lOoP", "0-4 5-9 10-14"},
      {"mov a,#0x1F\nMOV A,#0X1f", "#0x1f", "6-11 18-23"},
      {"x_1 X_1 x_2", "x_1", "0-3 4-7"},
      {"hello world", "o w", "4-7"},
      {"a\r\nb A\r\nB", "\r\nb", "1-4 6-9"},
      // German letters in both cases (two bytes each).
      {"Ärger ärger ÄRGER", "ärger", "0-6 7-13 14-20"},
      {"Öl öl ÖL", "öL", "0-3 4-7 8-11"},
      {"Über ÜBER über", "üBER", "0-5 6-11 12-17"},
      // ß and its capital ẞ (three bytes) are one letter; one letter never stands for two.
      {"Straße STRASSE Straẞe", "straße", "0-7 16-24"},
      {"Straße STRASSE Straẞe", "STRAẞE", "0-7 16-24"},
      {"Straße STRASSE Straẞe", "strasse", "8-15"},
      {"Maßzahl MAẞZAHL", "maßzahl", "0-8 9-18"},
      {"ß", "ss", ""},
      // Greek and Cyrillic, as the toolkit folds them.
      {"ΑΒΓ αβγ", "αβγ", "0-6 7-13"},
      {"Привет ПРИВЕТ", "привет", "0-12 13-25"},
      // Overlapping matches, start and end of the text.
      {"aaaa", "aa", "0-2 1-3 2-4"},
      {"ababa", "ABA", "0-3 2-5"},
      {"x", "X", "0-1"},
      {"abc", "abc", "0-3"},
      {"abc", "abcd", ""},
      {"abc", "", ""},
      {"", "a", ""},
      {"", "", ""},
      // Bytes that are not UTF-8 match only themselves, never a piece of a character:
      // a Latin-1 Ä (0xC4) is not "ä", a lone 0xA4 is not the end of "ä" (C3 A4), a lone
      // 0xC3 not its start.
      {"a\xC4" "b ä", "ä", "4-6"},
      {"a\xC4" "b ä", "\xC4", "1-2"},
      {"a\xC4" "b ä", "\xE4", ""},
      {"ä\xA4", "\xA4", "2-3"},
      {"ä\xC3x", "\xC3", "2-3"},
      {"ä\xC3x", "\xC3X", "2-4"},
      {"ab\xC3", "\xC3", "2-3"},
      {"\xF0\x9F\x98\x80 \x80", "\x80", "5-6"},
      {"\xE2\x82 \xE2\x82\xAC", "\xE2\x82", "0-2"},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const std::vector<TextMatch> every = Parse(c.every);
    // What "all" finds: left to right, each search going on at the end of the last match.
    std::vector<TextMatch> all;
    for (const TextMatch& m : every)
      if (all.empty() || m.start >= all.back().end) all.push_back(m);
    const NoCaseSearch search(c.needle);
    for (size_t gap = 0; gap <= text.size(); ++gap) {
      SCOPED_TRACE(std::string("text \"") + c.text + "\", needle \"" + c.needle + "\", gap at " +
                   std::to_string(gap));
      Split split(text, gap);
      const TextSpans t = split.spans();
      EXPECT_EQ(ShowAll(search.All(t)), ShowAll(all));
      for (size_t from = 0; from <= text.size() + 1; ++from) {
        std::string forward = "none", backward = "none";
        for (const TextMatch& m : every)
          if (m.start >= from && forward == "none") forward = Show(m);
        for (const TextMatch& m : every)
          if (m.start <= from) backward = Show(m);
        TextMatch got;
        EXPECT_EQ(search.Forward(t, from, &got) ? Show(got) : "none", forward) << "forward from " << from;
        // A forward search that ends early finds only matches starting before its end.
        for (size_t to : {from, from + 1, from + 4}) {
          std::string within = "none";
          for (const TextMatch& m : every)
            if (m.start >= from && m.start < to && within == "none") within = Show(m);
          EXPECT_EQ(search.Forward(t, from, to, &got) ? Show(got) : "none", within)
              << "forward from " << from << " to " << to;
        }
        EXPECT_EQ(search.Backward(t, from, &got) ? Show(got) : "none", backward) << "backward from " << from;
      }
    }
  }
}

// The block scans under the search, with AVX2 and with SSE2, against a plain loop: random
// bytes, random pairs of byte sets at random distances, every length.
TEST(TextSearch, ByteScansEqualAPlainLoop) {
  std::mt19937 rng(64);
  const unsigned char kBytes[] = {'a', 'A', 'b', 'z', 'Z', ' ', 0xC3, 0xE1, 0xA4};
  for (bool avx2 : {true, false}) {
    if (UseAvx2(avx2) != avx2) continue;  // a processor without AVX2
    for (int round = 0; round < 300; ++round) {
      std::string text(1 + rng() % 700, ' ');
      const size_t rare = 2 + rng() % 200;  // how often the bytes of the sets turn up
      for (char& c : text) c = rng() % rare == 0 ? static_cast<char>(kBytes[rng() % 9]) : '.';
      BytePair pair;
      pair.first = ByteSet::Of(kBytes[rng() % 9], kBytes[rng() % 9]);
      if (rng() % 4) {
        pair.second = ByteSet::Of(kBytes[rng() % 9], kBytes[rng() % 9]);
        pair.distance = 1 + rng() % 90;
      }
      for (size_t n = 0; n <= text.size(); n += 1 + rng() % 9) {
        size_t first = n, last = n;
        for (size_t i = 0; i < n; ++i) {
          bool hit = pair.first.Has(static_cast<unsigned char>(text[i])) &&
                     (i + pair.distance >= n || pair.second.Has(static_cast<unsigned char>(text[i + pair.distance])));
          if (hit && first == n) first = i;
          if (hit) last = i;
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", length " + std::to_string(n) +
                     (avx2 ? ", AVX2" : ", SSE2"));
        ASSERT_EQ(FindFirstOf(text.data(), n, pair), first);
        ASSERT_EQ(FindLastOf(text.data(), n, pair), last);
      }
    }
  }
  UseAvx2(true);
}

// Long texts cross the scan's blocks of 64 and 128 bytes: a match on either side of
// every block border, found forwards and backwards, with the gap anywhere near it,
// among decoys that have some of the needle's letters at the right distances.
TEST(TextSearch, MatchesAtBlockBordersInLongTexts) {
  for (bool avx2 : {true, false}) {
    if (UseAvx2(avx2) != avx2) continue;
    for (const char* needle : {"Zq", "#7", "Ä", "mOv", "retain", "ZielMarke", "Straße"}) {
      const NoCaseSearch search(needle);
      std::string upper = needle;
      for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
      std::string decoy = upper;
      decoy[decoy.size() / 2] = '.';
      for (size_t at = 248; at < 266; ++at) {
        std::string text;
        while (text.size() < 600) text += decoy + ".";
        text.replace(at, upper.size(), upper);
        for (size_t gap : {size_t{0}, at - 1, at, at + 1, size_t{200}, text.size()}) {
          SCOPED_TRACE(std::string(needle) + " at " + std::to_string(at) + ", gap " + std::to_string(gap) +
                       (avx2 ? ", AVX2" : ", SSE2"));
          Split split(text, gap);
          TextMatch m;
          ASSERT_TRUE(search.Forward(split.spans(), 0, &m));
          EXPECT_EQ(m.start, at);
          ASSERT_TRUE(search.Backward(split.spans(), text.size(), &m));
          EXPECT_EQ(m.start, at);
          EXPECT_FALSE(search.Forward(split.spans(), at + 1, &m));
          EXPECT_FALSE(search.Backward(split.spans(), at - 1, &m));
        }
      }
    }
  }
  UseAvx2(true);
}

// The folding is the toolkit's, code point by code point, but for the capital sharp s,
// which the toolkit leaves alone. Every letter has at most one other case, which the
// search relies on.
TEST(TextSearch, FoldingEqualsTheToolkitsButForCapitalSharpS) {
  std::map<unsigned, int> members;
  for (unsigned cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    unsigned want = cp == 0x1E9E ? 0xDFu : static_cast<unsigned>(fl_tolower(cp));
    ASSERT_EQ(FoldCase(cp), want) << std::hex << "U+" << cp;
    if (FoldCase(cp) != cp) ++members[FoldCase(cp)];
  }
  for (const auto& m : members) EXPECT_EQ(m.second, 1) << std::hex << "U+" << m.first;
  EXPECT_EQ(FoldCase(0xC4), 0xE4u);  // Ä
  EXPECT_EQ(FoldCase(0xDF), 0xDFu);  // ß
}

// Random texts of ASCII, German and other letters that the toolkit folds, in a buffer
// whose gap sits where the last edit left it; needles cut from the text with their case
// changed. Forwards and backwards from random positions, the search finds exactly what
// the toolkit's search_forward and search_backward find.
TEST(TextSearch, SameMatchesAsTheToolkit) {
  const char* const kPieces[] = {"a", "A", "b", "B", "e", "E", "z", "Z", "0", "1", " ", "\n", ",",
                                 "ä", "Ä", "ö", "Ö", "ü", "Ü", "ß", "é", "É", "σ", "Σ", "ж", "Ж",
                                 "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::mt19937 rng(28);
  int found = 0, tried = 0;  // so that a change of the generator cannot leave the test empty
  auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int round = 0; round < 300; ++round) {
    UseAvx2(round % 2 == 0);  // both kernels where the processor has AVX2
    std::vector<std::string> chars;
    const size_t count = 1 + pick(round < 200 ? 40 : 1500);
    for (size_t i = 0; i < count; ++i) chars.push_back(kPieces[pick(std::size(kPieces) / (round % 3 ? 1 : 4))]);
    std::string text;
    std::vector<int> starts;  // where each character starts
    for (const std::string& ch : chars) {
      starts.push_back(static_cast<int>(text.size()));
      text += ch;
    }
    // The text goes in with an insert somewhere in the middle, so the gap lies there.
    Fl_Text_Buffer buf;
    size_t cut = starts[pick(starts.size())];
    buf.text(text.substr(0, cut).c_str());
    buf.append(text.substr(cut).c_str());
    buf.insert(static_cast<int>(cut), "");
    int split = starts[pick(starts.size())];
    buf.insert(split, "#");
    buf.remove(split, split + 1);
    const int len = buf.length();
    ASSERT_EQ(len, static_cast<int>(text.size()));
    const int n1 = len ? PieceLength(&buf, 0, len) : 0;
    const TextSpans spans(buf.address(0), static_cast<size_t>(n1), buf.address(n1), static_cast<size_t>(len - n1));

    for (int q = 0; q < 20; ++q) {
      // A needle: a few characters of the text, each maybe in its other case, or random.
      std::string needle;
      size_t first = pick(chars.size());
      size_t many = 1 + pick(q % 4 == 0 ? 1 : 4);
      for (size_t k = first; k < chars.size() && k < first + many; ++k) {
        std::string ch = q % 5 == 4 ? kPieces[pick(std::size(kPieces))] : chars[k];
        if (rng() % 2) {
          for (const char* p : kPieces)
            if (ch != p && fl_tolower(fl_utf8decode(p, nullptr, nullptr)) ==
                               fl_tolower(fl_utf8decode(ch.c_str(), nullptr, nullptr)))
              ch = p;
        }
        needle += ch;
      }
      const NoCaseSearch search(needle);
      for (int f = 0; f < 6; ++f) {
        int from = f == 0 ? 0 : f == 1 ? len : starts[pick(starts.size())];
        SCOPED_TRACE("round " + std::to_string(round) + ", text \"" + text + "\", needle \"" + needle +
                     "\", from " + std::to_string(from) + ", gap at " + std::to_string(n1));
        int want = -1;
        TextMatch got;
        std::string mine = search.Forward(spans, static_cast<size_t>(from), &got) ? Show(got) : "none";
        std::string theirs =
            buf.search_forward(from, needle.c_str(), &want, 0)
                ? std::to_string(want) + "-" + std::to_string(want + needle.size())
                : "none";
        EXPECT_EQ(mine, theirs) << "forward";
        ++tried;
        found += mine != "none";
        mine = search.Backward(spans, static_cast<size_t>(from), &got) ? Show(got) : "none";
        theirs = buf.search_backward(from, needle.c_str(), &want, 0)
                     ? std::to_string(want) + "-" + std::to_string(want + needle.size())
                     : "none";
        EXPECT_EQ(mine, theirs) << "backward";
      }
    }
  }
  UseAvx2(true);
  EXPECT_GT(found, tried / 4);
  EXPECT_LT(found, tried * 3 / 4);
}
