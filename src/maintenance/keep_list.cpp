/*
 * Gathers the names to keep into sorted, normalized keys and looks users up among them by binary
 * search. Typed names are first converted to code page 437; a user's name from the log goes to Key
 * as it is.
 */
#include "maintenance/keep_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/record_bytes.h"
#include "data/user_record.h"
#include "platform/cp437.h"
#include "platform/files/folder_files.h"

namespace trov {
namespace {

std::string Key(std::string_view name) {
  std::string key = Trim(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string AsCp437(const std::string& typed) {
  std::optional<std::string> cp437 = Utf8ToCp437(typed);
  return cp437 ? *cp437 : typed;
}

}  // namespace

KeepList::KeepList(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string key = Key(AsCp437(name));
    // A blank line gives an empty key, which would otherwise keep every user whose name is blank.
    if (!key.empty()) keys_.push_back(std::move(key));
  }
  std::sort(keys_.begin(), keys_.end());
}

bool KeepList::Keeps(const UserRecord& user) const {
  // Must use the same Key as the constructor, or the sorted search misses.
  return std::binary_search(keys_.begin(), keys_.end(), Key(user.UserName));
}

KeepList ReadKeepList(Files& files, const std::vector<std::string>& named) {
  std::vector<std::string> names = named;
  if (std::optional<std::string> text = ReadFileIfAny(files, kKeepFileName, kMaxKeepFileBytes)) {
    size_t start = 0;
    while (start < text->size()) {
      size_t end = text->find('\n', start);
      // A last line without a newline still counts: in "Ann\r\nBob" the second end becomes 8, and
      // start then moves to 9, ending the loop.
      if (end == std::string::npos) end = text->size();
      std::string line = text->substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      names.push_back(std::move(line));
      start = end + 1;
    }
  }
  return KeepList(names);
}

}  // namespace trov
