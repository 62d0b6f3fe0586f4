#include "mail/mail_letter_map.h"

#include "data/mail_files.h"

namespace trov {

void MailLetterMap::Update(Files& files, int index, std::int64_t records) {
  if (records == records_) return;
  records_ = records;
  slots_.clear();
  letters_to_.clear();
  for (std::int64_t k = 1; k <= records; ++k) {
    MailCntlRecord record = DecodeMailCntl(files.Get(index, k));
    if (!IsLetterInUse(record)) continue;
    ++letters_to_[record.ToUser];
    slots_[record.ToUser].push_back(k);
    if (record.FromUser != record.ToUser) slots_[record.FromUser].push_back(k);
  }
}

const std::vector<std::int64_t>& MailLetterMap::SlotsOf(std::int64_t user) const {
  static const std::vector<std::int64_t> kNone;
  auto it = slots_.find(user);
  return it == slots_.end() ? kNone : it->second;
}

}  // namespace trov
