// Checked number parsing for the debugger's readers: a number is a whole word that fits
// the range the caller allows, or it is refused. Nothing overflows on long or odd input.
#pragma once
#include <string>
#include <vector>

// Hexadecimal digits only (either case), at least one, value <= max.
bool ParseHexDigits(const std::string& s, unsigned long long max, unsigned long long* v);
// Decimal digits only, at least one, value <= max.
bool ParseDecDigits(const std::string& s, unsigned long long max, unsigned long long* v);
// An optional '-' and decimal digits, within [min, max].
bool ParseSignedDec(const std::string& s, long long min, long long max, long long* v);
// A number as a user types it in a watch: "0x1F" / "0X1f", "1Fh" / "1FH" (assembler
// style), "0b101", or decimal "31". Value <= max.
bool ParseUserNumber(const std::string& s, unsigned long long max, unsigned long long* v);

// The same for an unsigned (the common case of addresses up to 32 bits).
bool ParseHexDigits(const std::string& s, unsigned max, unsigned* v);
bool ParseUserNumber(const std::string& s, unsigned max, unsigned* v);

// Splits `s` at every `sep`; empty fields are kept.
std::vector<std::string> SplitAt(const std::string& s, char sep);
// The words of a line, separated by blanks and tabs.
std::vector<std::string> Words(const std::string& line);
