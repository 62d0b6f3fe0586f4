#pragma once
// Bytes written out by hand for the record tests, without the record code:
// little-endian integers, blank-padded text and seeded random filler.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace trov::test {

inline std::string Le16(int value) {
  auto u = static_cast<std::uint16_t>(value);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

inline std::string Le32(std::int64_t value) {
  auto u = static_cast<std::uint32_t>(value);
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

inline std::string Padded(std::string_view text, size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

inline std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(byte(random));
  return out;
}

// A 115-byte user record of random bytes with the given Status and UserName.
inline std::string UserRecordBytes(int status, std::string_view name, unsigned seed) {
  std::string bytes = RandomBytes(115, seed);
  bytes.replace(0, 2, Le16(status));
  bytes.replace(2, 31, Padded(name, 31));
  return bytes;
}

}  // namespace trov::test
