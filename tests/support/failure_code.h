#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "platform/failure.h"

namespace trov::test {

// The code of the Failure an action raises, 0 when it raises none.
int FailureCode(auto&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

// Every regular file under a folder, as relative names.
inline std::set<std::string> RegularFilesUnder(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      names.insert(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  return names;
}

}  // namespace trov::test
