#pragma once
// The walk through the letters that pass a filter, one screen each, shared by
// the mail readers.

#include <cstdint>
#include <optional>

#include "console/context.h"
#include "data/mail_files.h"

namespace trov {

struct BrowseSettings {
  LetterFilter filter;
  bool sysop_title = false;
  // Letters to this user from anyone else offer R)eply; replies need `log_file`.
  std::optional<std::int64_t> replies_for;
  // The open user log. Without one, the log is opened only to clear a flag.
  std::optional<int> log_file;
  // Deleting the addressee's last letter ends the reading.
  bool ends_with_addressees_last_letter = false;
};

enum class BrowseEnd { kQuit, kNoLetter, kAddresseesLastLetterDeleted };

// From letter 1: N and P step with wrap-around, D deletes (after R, the reply)
// and starts again at letter 1 of a fresh count, Q quits. A deletion that
// leaves the addressee without letters clears their MailWaiting.
BrowseEnd BrowseLetters(Context& cx, const BrowseSettings& settings);

}  // namespace trov
