#pragma once
// A file of the real disk as bytes, for tests that work beside the file layer.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace trov::test {

inline void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string BytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace trov::test
