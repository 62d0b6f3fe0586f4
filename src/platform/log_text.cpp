/*
 * Makes text harmless to a terminal or log and sends it to standard error, at once or after a
 * hold. EscapeControls walks the text one character at a time and writes control or malformed
 * bytes as hex; WriteStderrLine passes through it, while WriteStderrText expects text already
 * escaped. Both end at one process-wide buffer, used without a lock, which collects the text while
 * a hold is on.
 */
#include "platform/log_text.h"

#include <cstdio>

namespace trov {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

bool IsControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

// The length of the well-formed UTF-8 character at the front of `text` and
// its value; 0 when the front byte starts none.
size_t CharacterAt(std::string_view text, char32_t& value) {
  auto lead = static_cast<unsigned char>(text[0]);
  // Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms,
  // and 0xF5 upwards would pass U+10FFFF.
  size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  // Keeps the lead byte's payload: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by length, to turn away overlong forms: E0 80 80 decodes to 0, below the 0x800 that
  // three bytes must reach.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  value = cp;
  return length;
}

}  // namespace

std::string EscapeControls(std::string_view text, TextBytes kind) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    bool escape = IsControlByte(byte);
    if (byte >= 0x80) {
      if (kind == TextBytes::kCp437) {
        escape = byte < 160;
      } else {
        char32_t cp = 0;
        length = CharacterAt(text, cp);
        // C2 9B is well formed but means U+009B, a control, so both its bytes are escaped.
        escape = length == 0 || cp < 0xA0;
        // Passing over just one bad byte lets a good character right after it still be recognised.
        if (length == 0) length = 1;
      }
    }
    for (size_t i = 0; i < length; ++i) {
      if (escape) {
        AppendEscaped(out, static_cast<unsigned char>(text[i]));
      } else {
        out += text[i];
      }
    }
    text.remove_prefix(length);
  }
  return out;
}

void WriteStderrLine(std::string_view line) {
  std::string text = EscapeControls(line);
  text += '\n';
  WriteStderrText(text);
}

namespace {

struct HeldLines {
  bool holding = false;
  std::string text;
};

HeldLines& Held() {
  static HeldLines held;
  return held;
}

}  // namespace

void WriteStderrText(std::string_view text) {
  if (Held().holding) {
    Held().text += text;
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void HoldStandardError() { Held().holding = true; }

void EndStandardErrorHold(bool write_what_was_held) {
  HeldLines& held = Held();
  held.holding = false;
  if (write_what_was_held) std::fwrite(held.text.data(), 1, held.text.size(), stderr);
  held.text.clear();
}

}  // namespace trov
