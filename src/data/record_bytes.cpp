/*
 * Converts between record bytes and integers or blank-filled text, with the same result whatever
 * the host's byte order. The integer functions do not check the offset, so the caller's buffer
 * must cover the whole field.
 */
#include "data/record_bytes.h"

namespace trov {

std::int16_t ReadInt16(std::string_view b, size_t o) {
  // The unsigned char casts prevent sign extension: bytes FE FF give 0xFFFE, which is -2.
  auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(b[o]) |
                                      (static_cast<unsigned char>(b[o + 1]) << 8));
  return static_cast<std::int16_t>(u);
}

std::int32_t ReadInt32(std::string_view b, size_t o) {
  std::uint32_t u = 0;
  // Takes the highest byte first, so the byte at o ends up lowest.
  for (int i = 3; i >= 0; --i)
    u = (u << 8) | static_cast<unsigned char>(b[o + static_cast<size_t>(i)]);
  return static_cast<std::int32_t>(u);
}

std::string ReadText(std::string_view b, size_t o, size_t width) {
  return std::string(b.substr(o, width));
}

void WriteInt16(std::string& b, size_t o, std::int16_t value) {
  auto u = static_cast<std::uint16_t>(value);
  b[o] = static_cast<char>(u & 0xFF);
  b[o + 1] = static_cast<char>(u >> 8);
}

void WriteInt32(std::string& b, size_t o, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) b[o + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::string FixedWidth(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string WholeRecord(std::string_view bytes, size_t length) {
  std::string whole(bytes.substr(0, length));
  whole.resize(length, '\0');
  return whole;
}

void WriteText(std::string& b, size_t o, size_t width, std::string_view text) {
  // The new text is exactly as wide as the field, so the fields after it keep their offsets.
  b.replace(o, width, FixedWidth(text, width));
}

// Only blanks go: a zero byte or a tab at the end stops the trimming.
std::string TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimRight(text);
}

}  // namespace trov
