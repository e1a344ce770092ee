// Fuzz targets for the parsers in core/: each target file defines the libFuzzer entry
// point LLVMFuzzerTestOneInput and its seed inputs. The test command links every target
// with driver.cpp, a deterministic mutation driver that runs it briefly under the
// sanitizers; the same files build with clang's -fsanitize=fuzzer for longer runs.
// A target aborts (FuzzCheck) when a property of the parser does not hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Inputs the driver starts from and mutates.
std::vector<std::string> FuzzSeeds();

// A string literal with the NUL bytes inside it.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

inline void FuzzCheck(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "fuzz property broken: %s\n", what);
    abort();
  }
}
