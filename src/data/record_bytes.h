#pragma once
// Little-endian integers and fixed-width text fields at their offsets.

#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

std::int16_t ReadInt16(std::string_view bytes, size_t offset);
std::int32_t ReadInt32(std::string_view bytes, size_t offset);
std::string ReadText(std::string_view bytes, size_t offset, size_t width);
void WriteInt16(std::string& bytes, size_t offset, std::int16_t value);
void WriteInt32(std::string& bytes, size_t offset, std::int32_t value);
// Left-justified, blank-filled, cut at the width.
void WriteText(std::string& bytes, size_t offset, size_t width, std::string_view text);
std::string FixedWidth(std::string_view text, size_t width);
// A record's bytes cut or zero-filled to its length, as a read past the end gives them.
std::string WholeRecord(std::string_view bytes, size_t length);

std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace trov
