#include "support/s51.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/gui.h"
#include "support/x11.h"

bool S51Run::SawLevel(int level) const {
  for (int s : samples)
    if (s == level) return true;
  return false;
}

S51Run RunInS51(const std::string& hex, int sfr, int bit, int bursts) {
  S51Run r;
  const std::string image = ReadFile(hex);
  // s51 waits forever on an image without a single record; such an image cannot run.
  if (image.find(':') == std::string::npos) {
    r.output = "no Intel-HEX record in " + hex;
    return r;
  }
  // s51 gets the image under a plain name in a folder of its own, so its command
  // language never has to quote the caller's path.
  TempDir work("qw-s51");
  WriteFile(work / "image.hex", image);

  char addr[16];
  snprintf(addr, sizeof addr, "0x%02x", sfr);
  std::ostringstream cmds;
  cmds << "file \"image.hex\"\n";
  for (int i = 0; i < bursts; ++i)
    cmds << "step " << (i % 7) + 1 << "\nds " << addr << ' ' << addr << '\n';
  cmds << "quit\n";
  WriteFile(work / "cmds.txt", cmds.str());

  // -b: no colour codes; -C: run the command file. A simulator that never returns is
  // ended after a minute.
  {
    Child s51({"s51", "-b", "-C", "cmds.txt"},
              Child::Options{work.path(), "/dev/null", work / "out.txt", {}});
    r.ran = s51.Wait(60) == 0;
  }
  r.output = ReadFile(work / "out.txt");

  std::istringstream in(r.output);
  std::string l;
  const std::string dump_prefix = std::string(addr) + " ";
  while (std::getline(in, l)) {
    int words = 0;
    if (l.find(" words read from ") != std::string::npos && sscanf(l.c_str(), "%d", &words) == 1)
      r.words_loaded += words;
    if (l.compare(0, dump_prefix.size(), dump_prefix) == 0) {
      unsigned value = 0;
      if (sscanf(l.c_str() + dump_prefix.size(), "%x", &value) == 1)
        r.samples.push_back(static_cast<int>((value >> bit) & 1));
    }
  }
  return r;
}

std::vector<std::string> S51Replies(const std::string& hex, const std::vector<std::string>& commands,
                                    std::string* output) {
  TempDir work("qw-s51");
  WriteFile(work / "image.hex", ReadFile(hex));
  // After each command a marker whose answer is its own number ends that command's answer.
  std::ostringstream cmds;
  cmds << "file \"image.hex\"\n";
  for (size_t i = 0; i < commands.size(); ++i)
    cmds << commands[i] << "\nexpression " << 900000 + i << '\n';
  cmds << "quit\n";
  WriteFile(work / "cmds.txt", cmds.str());
  {
    Child s51({"s51", "-b", "-t", "C52", "-C", "cmds.txt"},
              Child::Options{work.path(), "/dev/null", work / "out.txt", {}});
    s51.Wait(60);
  }
  const std::string out = ReadFile(work / "out.txt");
  if (output) *output = out;
  std::vector<std::string> replies(commands.size());
  std::istringstream in(out);
  std::string l;
  size_t i = 0;
  bool inside = false;
  while (i < commands.size() && std::getline(in, l)) {
    if (!inside) {
      inside = l == commands[i];
    } else if (l == "expression " + std::to_string(900000 + i)) {
      inside = false;
      ++i;
    } else {
      replies[i] += l + "\n";
    }
  }
  return replies;
}
