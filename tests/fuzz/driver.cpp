// Runs one fuzz target on its seeds and on a fixed number of mutations of them, the same
// ones on every run (a fixed random seed), so that a failure repeats. With file arguments
// it runs the target on those files only (to replay a crash).
//
//   fuzz_<name> [--runs N] [--seconds S] [FILE...]
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fuzz/fuzz.h"

namespace {

uint64_t state = 0x9E3779B97F4A7C15ull;

uint64_t Next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }

// Bytes the parsers treat specially: line ends, separators, digits that overflow.
const char kSpecial[] = {'\0', '\n', '\r', ':', '$', '(', ')', '-', ' ', '\t', 'F', '9', '0', 'x',
                         '\\', '[', ']', '+', ';', '=', '\x80', '\xC3', '\xFF', '"', '\''};

std::string Mutate(const std::vector<std::string>& seeds, std::string s) {
  const int steps = 1 + static_cast<int>(Below(4));
  for (int k = 0; k < steps; ++k) {
    switch (Below(9)) {
      case 0:  // flip a bit
        if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // a special byte
        if (!s.empty()) s[Below(s.size())] = kSpecial[Below(sizeof kSpecial)];
        break;
      case 2:  // insert special bytes
        s.insert(Below(s.size() + 1), std::string(1 + Below(3), kSpecial[Below(sizeof kSpecial)]));
        break;
      case 3:  // delete a stretch
        if (!s.empty()) {
          size_t at = Below(s.size());
          s.erase(at, 1 + Below(16));
        }
        break;
      case 4:  // repeat a stretch
        if (!s.empty()) {
          size_t at = Below(s.size()), n = 1 + Below(32);
          std::string piece = s.substr(at, n);
          s.insert(at, piece);
        }
        break;
      case 5: {  // a long run of digits, where numbers overflow
        const char* digits = Below(2) ? "F" : "9";
        s.insert(Below(s.size() + 1), std::string(8 + Below(40), digits[0]));
        break;
      }
      case 6:  // splice with another seed
        if (!seeds.empty()) {
          const std::string& o = seeds[Below(seeds.size())];
          s = s.substr(0, Below(s.size() + 1)) + o.substr(Below(o.size() + 1));
        }
        break;
      case 7:  // cut the end
        s.resize(Below(s.size() + 1));
        break;
      default:  // random bytes
        for (size_t n = 1 + Below(8); n > 0; --n) s.insert(Below(s.size() + 1), 1, static_cast<char>(Next()));
        break;
    }
  }
  if (s.size() > 65536) s.resize(65536);
  return s;
}

void Run(const std::string& s) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 4000;
  double seconds = 20;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--runs") && i + 1 < argc) runs = atol(argv[++i]);
    else if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
    else files.push_back(argv[i]);
  }
  if (!files.empty()) {
    for (const std::string& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      Run(ss.str());
    }
    return 0;
  }
  std::vector<std::string> seeds = FuzzSeeds();
  seeds.push_back(std::string());
  for (const std::string& s : seeds) Run(s);
  const auto start = std::chrono::steady_clock::now();
  long done = 0;
  std::vector<std::string> pool = seeds;
  for (; done < runs; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
    std::string input = Mutate(seeds, pool[Below(pool.size())]);
    Run(input);
    // Mutations of mutations reach further; the pool stays small.
    if (pool.size() < 256) pool.push_back(input);
    else pool[Below(pool.size())] = input;
  }
  printf("%ld inputs besides %zu seeds\n", done, seeds.size());
  return 0;
}
