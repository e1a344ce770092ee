// Deterministic generators of realistic 8051 sources for the benchmarks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Assembler source of exactly `bytes` bytes: labels, mnemonics with registers and
// immediates, directives, ';' and ';*' comments, the odd block comment.
std::string GenerateAsmSource(size_t bytes, uint32_t seed = 1);

// C source for the 8051 compiler of exactly `bytes` bytes: includes and defines, SFR and
// sbit declarations, functions with declarations, loops and bit operations, '//' and
// block comments, inline assembler.
std::string GenerateCSource(size_t bytes, uint32_t seed = 1);

// Assembler source of about `bytes` bytes that sdas8051 assembles without a complaint:
// one absolute code area of instructions (loops, calls, bit and port operations) with
// labels and ';' comments, a few bytes of code per line, well inside 64 KB for any
// source up to a megabyte.
std::string GenerateBuildableAsm(size_t bytes, uint32_t seed = 1);
