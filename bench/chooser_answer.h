// Answers the file chooser with a prepared path, so that a benchmark opens files through
// the program's own Open command; other dialogs are not expected and are only reported
// (on standard error, under `who`, when it is set).
#pragma once
#include <cstdio>
#include <string>

#include "editor/dialogs.h"

struct ChooserAnswer : DialogBackend {
  explicit ChooserAnswer(const char* w = nullptr) : who(w) {}
  const char* who;
  std::string path;
  void message(const char* t) override { Report("message", t); }
  void alert(const char* t) override { Report("alert", t); }
  int choice(const char*, const char*, const char*, const char*) override { return 0; }
  const char* input(const char*, const char*) override { return nullptr; }
  int choose_file(const char*, int, std::string& p) override {
    p = path;
    return 0;
  }
  void help(const char* title, const char*) override { Report("help", title); }

 private:
  void Report(const char* kind, const char* t) {
    if (who) fprintf(stderr, "%s: %s: %s\n", who, kind, t);
  }
};
