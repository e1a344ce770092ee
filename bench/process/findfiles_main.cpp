// "In Dateien suchen..." in a fresh Quarzwerk process over a generated tree of sources,
// beside grep -rn over the same tree in the same run.
// Usage: qw_findfiles --tree FILES BYTES DIR   write FILES generated sources of BYTES
//                                              bytes each into DIR (in sub-folders of
//                                              50), the word "ZielMarke" in the last
//        qw_findfiles DIR WORD                 prints "find_files MS" (the command from
//                                              its start to the last match in the pane)
//                                              and "grep_rn MS"
#include <FL/Fl.H>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../program.h"
#include "../textgen.h"
#include "commands/file_commands.h"
#include "core/cmdline.h"
#include "editor/dialogs.h"
#include "../chooser_answer.h"

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

int MakeTree(int files, size_t bytes, const std::string& dir) {
  for (int i = 0; i < files; ++i) {
    const std::string sub = dir + "/d" + std::to_string(i / 50);
    mkdir(sub.c_str(), 0755);
    std::string text = GenerateAsmSource(bytes, static_cast<uint32_t>(i + 1));
    if (i == files - 1) text += "ZielMarke\n";
    char name[32];
    snprintf(name, sizeof name, "/m%03d.asm", i);
    FILE* f = fopen((sub + name).c_str(), "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "--tree") == 0)
    return MakeTree(atoi(argv[2]), strtoul(argv[3], nullptr, 10), argv[4]);
  if (argc != 3) {
    fprintf(stderr, "usage: qw_findfiles --tree FILES BYTES DIR | qw_findfiles DIR WORD\n");
    return 2;
  }
  const std::string dir = argv[1];
  TheApp();
  Win()->show();
  Fl::wait(0.1);
  // A document in the tree's folder gives the search its folder.
  const std::string doc = dir + "/bench-start.asm";
  FILE* f = fopen(doc.c_str(), "wb");
  if (f) fclose(f);
  ChooserAnswer chooser("qw_findfiles");
  chooser.path = doc;
  dlg_set_backend(&chooser);
  cb_Oeffnen(nullptr, nullptr);
  Fl::flush();
  Fl::wait(0.1);

  const double t0 = NowMs();
  if (!Ws().find().Start(argv[2])) return 1;
  while (Ws().find().Running()) Fl::wait(0.001);
  Fl::flush();
  const double t1 = NowMs();
  unlink(doc.c_str());
  printf("find_files %.2f\n", t1 - t0);
  if (Ws().job().Log().PlaceCount() != 1) fprintf(stderr, "qw_findfiles: %zu places\n", Ws().job().Log().PlaceCount());

  const std::string line = "grep -rn " + ShellQuote(argv[2]) + " " + ShellQuote(dir) + " >/dev/null";
  const double g0 = NowMs();
  if (system(line.c_str()) != 0) return 1;
  printf("grep_rn %.2f\n", NowMs() - g0);
  return 0;
}
