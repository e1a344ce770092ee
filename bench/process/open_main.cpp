// Opening a file in a fresh Quarzwerk process, as "&Oeffnen..." does it: read, load,
// style, attach and draw. Prints the time from the command to the drawn window and the
// peak memory of the whole process.
// Usage: qw_open FILE           open FILE and report
//        qw_open --asm BYTES FILE   write a generated assembler source of BYTES bytes
#include <FL/Fl.H>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../program.h"
#include "editor/dialogs.h"
#include "commands/file_commands.h"
#include "../textgen.h"
#include "../chooser_answer.h"

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--asm") == 0) {
    std::string text = GenerateAsmSource(strtoul(argv[2], nullptr, 10));
    FILE* f = fopen(argv[3], "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) return 1;
    return 0;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: qw_open FILE | qw_open --asm BYTES FILE\n");
    return 2;
  }
  TheApp();
  Win()->show();
  Fl::wait(0.1);
  Fl::flush();
  ChooserAnswer chooser("qw_open");
  chooser.path = argv[1];
  dlg_set_backend(&chooser);

  double t0 = NowMs();
  cb_Oeffnen(nullptr, nullptr);
  Fl::flush();
  double t1 = NowMs();
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  printf("opened and drawn after %.1f ms, peak %.1f MB, %d bytes\n", t1 - t0, ru.ru_maxrss / 1024.0,
         ActiveText() ? ActiveText()->length() : -1);
  return 0;
}
