#pragma once
// 16-bit mono samples as the bytes of a WAV file (RIFF, PCM).

#include <cstdint>
#include <span>
#include <string>

namespace trov {

inline constexpr int kWavHeaderBytes = 44;

std::string WavBytes(std::span<const std::int16_t> samples, int sample_rate);

}  // namespace trov
