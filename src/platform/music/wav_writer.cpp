/*
 * Builds a whole WAV file in memory, a header and then the samples, writing numbers byte by byte
 * so that the machine's own byte order does not matter.
 */
#include "platform/music/wav_writer.h"

namespace trov {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WavBytes(std::span<const std::int16_t> samples, int sample_rate) {
  constexpr int kChannels = 1;
  constexpr int kBytesPerSample = 2;
  auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::string out;
  out.reserve(kWavHeaderBytes + data_bytes);
  out += "RIFF";
  // This size counts the bytes after the field itself: 100 samples make 200 data bytes, so it
  // holds 236.
  PutLittleEndian(out, 36 + data_bytes, 4);
  out += "WAVE";
  out += "fmt ";
  PutLittleEndian(out, 16, 4);  // size of the format chunk
  PutLittleEndian(out, 1, 2);   // PCM
  PutLittleEndian(out, kChannels, 2);
  PutLittleEndian(out, static_cast<std::uint32_t>(sample_rate), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(sample_rate * kChannels * kBytesPerSample), 4);
  PutLittleEndian(out, kChannels * kBytesPerSample, 2);  // bytes per frame
  PutLittleEndian(out, 8 * kBytesPerSample, 2);          // bits per sample
  out += "data";
  PutLittleEndian(out, data_bytes, 4);
  // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE and goes out as FE FF.
  for (std::int16_t sample : samples) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace trov
