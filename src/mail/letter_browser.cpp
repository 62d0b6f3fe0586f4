#include "mail/letter_browser.h"

#include <string_view>

#include "console/console.h"
#include "data/user_log.h"
#include "mail/letter_screen.h"
#include "mail/mend_traces.h"
#include "mail/send_mail.h"

namespace trov {
namespace {

// Below the key prompt of a letter of seven lines.
constexpr int kNoticeRow = 20;
constexpr std::string_view kNoSenderNotice =
    "  The sender is not in the user log: no reply can go, sorry!";

bool OffersReply(const BrowseSettings& settings, const MailCntlRecord& letter) {
  return settings.replies_for && letter.ToUser == *settings.replies_for &&
         letter.FromUser != *settings.replies_for;
}

void ClearFlagOf(Files& files, const BrowseSettings& settings, std::int64_t user) {
  if (settings.log_file) {
    ClearMailFlag(files, *settings.log_file, user);
    return;
  }
  int log_file = OpenUserLog(files);
  ClearMailFlag(files, log_file, user);
  files.Close(log_file);
}

// D or R on the letter in `slot`: the letter answered goes whether or not the
// answer was sent. True when the browse is to end there.
bool DeleteShownLetter(Context& cx, const BrowseSettings& settings, std::int64_t slot,
                       const MailCntlRecord& letter, LetterKey key) {
  Files& files = cx.machine.files;
  // A reply is offered only where the browse has the log open.
  if (key == LetterKey::kReply && settings.log_file) {
    SendMailToUser(cx, *settings.log_file, letter.FromUser);
  }
  MendTracesOnce(cx, settings.log_file);
  std::optional<std::int64_t> addressee = DeleteLetter(files, slot);
  if (!addressee) return false;
  ClearFlagOf(files, settings, *addressee);
  return settings.ends_with_addressees_last_letter;
}

}  // namespace

BrowseEnd BrowseLetters(Context& cx, const BrowseSettings& settings) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  while (true) {
    std::int64_t count = CountLetters(files, settings.filter);
    if (count < 1) return BrowseEnd::kNoLetter;
    std::int64_t cur = 1;
    // Each letter is found afresh; past the last one the count is taken again.
    while (std::int64_t slot = FindLetter(files, cur, settings.filter)) {
      MailCntlRecord letter = ReadMailCntl(files, slot);
      bool reply_offered = OffersReply(settings, letter);
      DrawLetterScreen(cx, settings.sysop_title, cur, count, letter, reply_offered);
      LetterKey key = WaitLetterKey(cx, reply_offered);
      while (key == LetterKey::kReply && !IsUserInLog(files, *settings.log_file, letter.FromUser)) {
        // No record to address: the letter stays on screen and the next key acts on it.
        screen.Locate(kNoticeRow, 1);
        screen.Print(kNoSenderNotice);
        key = WaitLetterKey(cx, reply_offered);
      }
      if (key == LetterKey::kQuit) return BrowseEnd::kQuit;
      if (key == LetterKey::kNext) {
        ++cur;
        continue;
      }
      if (key == LetterKey::kPrevious) {
        cur = cur - 1 < 1 ? count : cur - 1;
        continue;
      }
      if (DeleteShownLetter(cx, settings, slot, letter, key)) {
        return BrowseEnd::kAddresseesLastLetterDeleted;
      }
      break;
    }
  }
}

}  // namespace trov
