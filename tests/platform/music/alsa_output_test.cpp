#include "platform/music/alsa_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/music/square_wave.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using Seconds = std::chrono::duration<double>;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<Note> SomeNotes(std::string_view text) {
  MusicSettings settings;
  std::vector<Note> notes;
  ReadMusic(text, settings, notes);
  return notes;
}

// ALSA's own "file" device writes the samples it is given to a file and
// plays them nowhere.
TEST(AlsaOutput, WritesTheSquareWaveOfItsNotesToTheDevice) {
  test::TempDir dir;
  std::filesystem::path capture = dir / "capture.raw";
  std::vector<Note> first = SomeNotes("T255MSO2L8DDL4D"), second = SomeNotes("T255MSO2L4GAB");
  std::vector<Note> all = first;
  all.insert(all.end(), second.begin(), second.end());
  std::vector<std::int16_t> expected = RenderNotes(all);
  {
    AlsaOutput output("file:'" + capture.string() + "',raw");
    output.Play(first);
    output.Play(second);
    // The file device takes the samples as fast as they come and keeps the
    // last buffer's worth until it is closed: wait until the file stops
    // growing, then close it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::uintmax_t size = 0, seen = 0;
    while ((size == 0 || size != seen) && std::chrono::steady_clock::now() < deadline) {
      seen = size;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::error_code not_yet;
      size = std::filesystem::file_size(capture, not_yet);
      if (not_yet) size = 0;
    }
  }
  std::string bytes = ReadBytes(capture);
  ASSERT_GE(bytes.size(), expected.size() * 2);
  std::string expected_bytes(reinterpret_cast<const char*>(expected.data()), expected.size() * 2);
  EXPECT_EQ(bytes.substr(0, expected_bytes.size()), expected_bytes);
}

TEST(AlsaOutput, WithoutAUsableDeviceItIsSilentAtOnce) {
  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  {
    AlsaOutput output("hw:97");
    output.Play(SomeNotes("CDEFGAB"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    output.Play(SomeNotes("CDEFGAB"));
  }
  Seconds took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(took.count(), 1.0);
}

}  // namespace
}  // namespace trov
