/*
 * Sorts the letters of the mail index by user in one pass and holds the one open index file a run
 * works through. Freeing a slot does not change the index's length, so it causes no rebuild.
 */
#include "mail/mail_letter_map.h"

#include "data/mail_files.h"

namespace trov {

void MailLetterMap::Update(Files& files, int index, std::int64_t records) {
  if (records == records_) return;
  records_ = records;
  slots_.clear();
  letters_to_.clear();
  WalkIndex(files, index, 1, records, [&](std::int64_t k, std::string_view bytes) {
    if (!IsLetterInUse(bytes)) return true;
    MailCntlRecord record = DecodeMailCntl(bytes);
    ++letters_to_[record.ToUser];
    slots_[record.ToUser].push_back(k);
    // A letter to oneself is listed once: from 4 to 4 in slot 9 gives user 4 a single 9.
    if (record.FromUser != record.ToUser) slots_[record.FromUser].push_back(k);
    return true;
  });
}

int MailLetterMap::OpenIndex(Files& files, std::string_view dos_name) {
  if (index_ != 0 || index_missing_) return index_;
  // Opening would create a missing index empty.
  if (files.Exists(dos_name)) {
    index_ = OpenMailIndex(files, dos_name);
  } else {
    // Remembered so that later calls return 0 without looking again, until CloseIndex resets it.
    index_missing_ = true;
  }
  return index_;
}

void MailLetterMap::CloseIndex(Files& files) {
  if (index_ != 0) files.Close(index_);
  index_ = 0;
  index_missing_ = false;
}

void MailLetterMap::FlushIndex(Files& files) {
  if (index_ != 0) files.FlushData(index_);
}

const std::vector<std::int64_t>& MailLetterMap::SlotsOf(std::int64_t user) const {
  static const std::vector<std::int64_t> kNone;
  auto it = slots_.find(user);
  return it == slots_.end() ? kNone : it->second;
}

}  // namespace trov
