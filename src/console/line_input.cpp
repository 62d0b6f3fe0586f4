/*
 * Turns typed lines into checked answers. InputNumber and InputText prompt through ReadAnswerLine,
 * which collects the keys with TypedLine, and hand the finished text to a parser; an empty
 * optional from the parser brings a notice and a new prompt, with no limit on the tries. The two
 * parsers touch neither screen nor keyboard.
 */
#include "console/line_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "console/console.h"

namespace trov {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<float> ParseNumberAnswer(std::string_view line) {
  std::string_view s = TrimBlanks(line);
  if (s.empty()) return 0.0f;
  std::string number;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') number += s[i++];
  size_t mantissa_digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    number += s[i++];
    ++mantissa_digits;
  }
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && IsDigit(s[i])) {
      number += s[i++];
      ++mantissa_digits;
    }
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." or a lone
  // sign is refused.
  if (mantissa_digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    // strtod knows no D exponent, so either letter becomes e: "1.5D2" is converted as "1.5e2" and
    // gives 150.
    number += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    size_t exponent_digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      number += s[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  // The scan must have used up the whole text: in "12 5" it stops at the inner blank, and the line
  // is refused.
  if (i != s.size()) return std::nullopt;
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  // The bound is the largest finite float. It is checked on the double because casting a value
  // beyond float's range is undefined.
  if (!std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<std::string> ParseTextAnswer(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string_view rest = line.substr(i);
  if (!rest.empty() && rest.front() == '"') {
    size_t close = rest.find('"', 1);
    // An unclosed quote takes the rest of the line, trailing blanks included.
    if (close == std::string_view::npos) return std::string(rest.substr(1));
    std::string answer(rest.substr(1, close - 1));
    if (!TrimBlanks(rest.substr(close + 1)).empty()) return std::nullopt;
    return answer;
  }
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

namespace {

// The keys typed up to Enter, echoed, with the cursor shown after them.
std::string TypedLine(Context& cx) {
  Screen& screen = cx.machine.screen;
  ShownCursor shown(screen);
  std::string line;
  while (true) {
    std::string key = WaitKey(cx);
    if (key.size() != 1) continue;  // extended keys do nothing here
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == 13) return line;
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        PrintBackErase(cx);
      }
    } else if (c == 27) {
      while (!line.empty()) {
        line.pop_back();
        PrintBackErase(cx);
      }
    } else if (c >= 32 && line.size() < static_cast<size_t>(kMaxAnswerLength)) {
      line += static_cast<char>(c);
      screen.Put(key);
    }
  }
}

}  // namespace

std::string ReadAnswerLine(Context& cx) {
  cx.machine.screen.Print("? ");
  std::string line = TypedLine(cx);
  cx.machine.screen.LineEnd();
  return line;
}

float InputNumber(Context& cx) {
  while (true) {
    std::optional<float> value = ParseNumberAnswer(ReadAnswerLine(cx));
    if (value) return *value;
    cx.machine.screen.PrintLine(kNotANumberNotice);
  }
}

std::string InputText(Context& cx) {
  while (true) {
    std::optional<std::string> value = ParseTextAnswer(ReadAnswerLine(cx));
    if (value) return *value;
    cx.machine.screen.PrintLine(kOneAnswerNotice);
  }
}

}  // namespace trov
