#pragma once
// Line input: the program prints its question, then "? " is shown and a line
// typed with echo is read up to Enter. Answers that do not fit are refused
// with a notice and asked for again on the next line.

#include <optional>
#include <string>
#include <string_view>

#include "console/context.h"

namespace trov {

inline constexpr int kMaxAnswerLength = 255;
inline constexpr std::string_view kNotANumberNotice = "That is not a number: please type it again.";
inline constexpr std::string_view kOneAnswerNotice =
    "One answer only, please (put it in double quotes if it holds a comma).";

// Blanks around the number ignored, empty = 0; sign, digits, point, exponent
// with E or D. Anything else, or a value beyond single precision: nothing.
std::optional<float> ParseNumberAnswer(std::string_view line);
// Leading blanks dropped; "quoted" up to the next quote, else up to the
// first comma with trailing blanks dropped; anything after it: nothing.
std::optional<std::string> ParseTextAnswer(std::string_view line);

// "? ", the typed line (Enter ends it, Backspace takes back a character,
// Escape the whole line), then a line end.
std::string ReadAnswerLine(Context& cx);
float InputNumber(Context& cx);
std::string InputText(Context& cx);

}  // namespace trov
