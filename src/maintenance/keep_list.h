#pragma once
// Players the purge never deletes: named with --keep and in TrovKeep.txt of
// the game's folder, one name a line. A name matches as the sign-on matches
// "SYSOP": blanks at both ends dropped, and here the case of A-Z ignored too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

inline constexpr std::string_view kKeepFileName = "TrovKeep.txt";
// A list as long as the log can be, of the longest names, with line ends.
inline constexpr std::int64_t kMaxKeepFileBytes = std::int64_t{32767} * 64;

struct UserRecord;

class KeepList {
 public:
  KeepList() = default;
  // Names as typed: UTF-8 (converted to code page 437 where it has every
  // character) or code page 437 bytes.
  explicit KeepList(const std::vector<std::string>& names);
  bool Keeps(const UserRecord& user) const;
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<std::string> keys_;
};

// The lines of TrovKeep.txt (none when there is no file) and `named`; a file
// over kMaxKeepFileBytes is error 75.
KeepList ReadKeepList(Files& files, const std::vector<std::string>& named);

}  // namespace trov
