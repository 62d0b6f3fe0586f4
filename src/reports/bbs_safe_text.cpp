/*
 * Copies the text and swaps bytes in place, one for one, so its length never changes.
 */
#include "reports/bbs_safe_text.h"

namespace trov {

std::string BbsSafeText(std::string_view cp437) {
  std::string safe(cp437);
  for (char& c : safe) {
    // Unsigned, because a signed char would put bytes from 128 up below 32.
    auto byte = static_cast<unsigned char>(c);
    if (byte == '|')
      c = static_cast<char>(179);
    else if (byte == '@')
      c = static_cast<char>(167);
    else if (byte < 32 || byte == 127)
      c = '?';
    else if (byte == 255)
      c = ' ';
  }
  return safe;
}

}  // namespace trov
