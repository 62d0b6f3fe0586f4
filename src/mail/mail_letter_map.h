#pragma once
// Where each user's letters lie in the mail index, and how many letters in use
// each user is sent, kept while one run deletes the mail of many players.
// Only that run changes the index meanwhile, so the map stays true; it is
// built again whenever the index has changed its length.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"

namespace trov {

class MailLetterMap {
 public:
  // Reads the index once unless the map was built for an index of this length.
  void Update(Files& files, int index, std::int64_t records);
  // Slots, ascending, whose letter was to or from the user when the map was
  // built; a slot freed since is still listed.
  const std::vector<std::int64_t>& SlotsOf(std::int64_t user) const;
  // Letters in use addressed to the user.
  std::int64_t& LettersTo(std::int64_t user) { return letters_to_[user]; }

  // The index the run's deletions go through: opened at the first and kept
  // open until CloseIndex; 0 when there is none, which the run then never
  // makes.
  int OpenIndex(Files& files, std::string_view dos_name);
  void CloseIndex(Files& files);
  // The deletions so far on the disk, before a write that relies on them.
  void FlushIndex(Files& files);

 private:
  int index_ = 0;
  bool index_missing_ = false;
  std::int64_t records_ = -1;
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> slots_;
  std::unordered_map<std::int64_t, std::int64_t> letters_to_;
};

}  // namespace trov
