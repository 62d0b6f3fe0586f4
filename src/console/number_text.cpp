/*
 * Formats whole and single-precision numbers as text; the float form takes seven significant
 * digits from snprintf and then places the point itself.
 */
#include "console/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace trov {

std::string NumberText(long long value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

std::string Digits(long long value) { return std::to_string(value); }

std::string NumberText(float value) {
  // Catches negative zero too, which would otherwise go through the digit code below.
  if (value == 0 || std::isnan(value)) return " 0";
  std::string sign = value < 0 ? "-" : " ";
  if (std::isinf(value)) return sign + "1.701412E+38";
  char buffer[32];
  // Rounding happens here, so a carry such as 9.9999999 to 10 is already in the exponent read
  // below.
  std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(value)));
  // buffer: d.dddddde[+-]XX
  std::string text = buffer;
  size_t e_at = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e_at - 2);
  int exponent = std::atoi(text.c_str() + e_at + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int n = static_cast<int>(digits.size());
  std::string body;
  // n - 1 - exponent is the number of decimals needed. 1234.5 gives digits "12345" and exponent 3,
  // so one decimal and " 1234.5"; 0.01234567 would need eight and becomes " 1.234567E-02".
  if (exponent <= 6 && (n - 1 - exponent) <= 7) {
    if (exponent >= n - 1) {
      body = digits + std::string(static_cast<size_t>(exponent - n + 1), '0');
    } else if (exponent >= 0) {
      body = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
             digits.substr(static_cast<size_t>(exponent) + 1);
    } else {
      body = "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    body += exp_text;
  }
  return sign + body;
}

}  // namespace trov
