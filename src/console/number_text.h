#pragma once
// Numbers as text: a leading blank for zero and positive values, "-" for
// negative ones; single-precision values with up to seven significant digits,
// no 0 before the point, and the exponent form when they are too large or
// small for that.

#include <cstdint>
#include <string>

namespace trov {

std::string NumberText(long long value);
inline std::string NumberText(int value) { return NumberText(static_cast<long long>(value)); }
inline std::string NumberText(long value) { return NumberText(static_cast<long long>(value)); }
std::string NumberText(float value);
std::string NumberText(double value) = delete;  // say which precision is meant

// The number text without its leading blank, as file names use it.
std::string Digits(long long value);

}  // namespace trov
