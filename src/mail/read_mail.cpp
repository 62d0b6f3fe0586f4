#include "mail/read_mail.h"

#include <optional>
#include <string_view>

#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/letter_screen.h"
#include "mail/send_mail.h"
#include "console/console.h"

namespace trov {
namespace {

constexpr float kMessageSeconds = 3;
// Below the key prompt of a letter of seven lines.
constexpr int kNoticeRow = 20;
constexpr std::string_view kNoSenderNotice =
    "  The sender is not in the user log: no reply can go, sorry!";

void ShowMessage(Context& cx, std::string_view text) {
  cx.m.screen.Locate(3, 1);
  cx.m.screen.Print(text);
  Delay(cx, kMessageSeconds);
}

void NoMailToRead(Context& cx) { ShowMessage(cx, "  No Mail to Read!"); }

// Both files are asked about, so an empty one is removed even when the other is missing.
bool MailFilesHoldSomething(Context& cx) {
  bool index = FileExists(cx, kMailIndexName) != 0;
  bool text = FileExists(cx, kMailTextName) != 0;
  return index && text;
}

std::int64_t IndexRecords(Files& files) {
  int index = OpenMailIndex(files);
  std::int64_t records = MailRecordCount(files, index);
  files.Close(index);
  return records;
}

// A letter may name a user the log does not hold (0, negative, past its end).
bool IsUserInLog(Files& files, int log_file, std::int64_t user) {
  return user >= 1 && user <= RecordCount(files, log_file);
}

// There is no flag to set for a user the log does not hold.
void SetMailWaiting(Files& files, int log_file, std::int64_t user, std::int16_t value) {
  if (!IsUserInLog(files, log_file, user)) return;
  UserRecord record = ReadUser(files, log_file, user);
  record.MailWaiting = value;
  WriteUser(files, log_file, user, record);
}

// Frees the slot; returns the addressee when that was the addressee's last letter.
std::optional<std::int64_t> DeleteAndFindLastAddressee(Files& files, std::int64_t slot) {
  std::int64_t to_user = ReadMailCntl(files, slot).ToUser;
  DeleteLetter(files, slot);
  if (CountLetters(files, LetterFilter{to_user}) > 0) return std::nullopt;
  return to_user;
}

}  // namespace

void ReadAllMail(Context& cx) {
  Screen& screen = cx.m.screen;
  Files& files = cx.m.files;
  screen.Clear();
  screen.Locate(1, 32);
  screen.Print("Reading Mail");
  if (!MailFilesHoldSomething(cx) || IndexRecords(files) < 1) {
    NoMailToRead(cx);
    return;
  }
  const LetterFilter every_letter;
  while (true) {
    std::int64_t count = CountLetters(files, every_letter);
    if (count < 1) {
      screen.Clear();
      NoMailToRead(cx);
      return;
    }
    std::int64_t cur = 1;
    // Each letter is found afresh; past the last one the count is taken again.
    while (std::int64_t slot = FindLetter(files, cur, every_letter)) {
      DrawLetterScreen(cx, false, cur, count, ReadMailCntl(files, slot), false);
      LetterKey key = WaitLetterKey(cx, false);
      if (key == LetterKey::kQuit) return;
      if (key == LetterKey::kNext) {
        ++cur;
      } else if (key == LetterKey::kPrevious) {
        cur = cur - 1 < 1 ? count : cur - 1;
      } else {
        if (auto last = DeleteAndFindLastAddressee(files, slot)) {
          int log_file = OpenUserLog(files);
          SetMailWaiting(files, log_file, *last, 0);
          files.Close(log_file);
        }
        break;
      }
    }
  }
}

void ReadUserMail(Context& cx, int log_file, std::int64_t user) {
  Screen& screen = cx.m.screen;
  Files& files = cx.m.files;
  const std::int64_t sysop = cx.state.SysopNumber;
  screen.Clear();
  if (user == sysop) {
    screen.Locate(10, 29);
    screen.Print("Reading SYSOP Mail");
  } else {
    screen.Locate(10, 32);
    screen.Print("Reading Mail");
  }
  Delay(cx, 2);
  if (!MailFilesHoldSomething(cx)) {
    NoMailToRead(cx);
    return;
  }
  if (ReadUser(files, log_file, user).MailWaiting != 1) {
    ShowMessage(cx, "  This User Has No Mail to Read!");
    return;
  }
  if (IndexRecords(files) < 1) {
    NoMailToRead(cx);
    return;
  }
  const LetterFilter to_user{user};
  while (true) {
    std::int64_t count = CountLetters(files, to_user);
    if (count < 1) {
      screen.Clear();
      ShowMessage(cx, "  I am unable to find User's Mail!");
      SetMailWaiting(files, log_file, user, 0);
      return;
    }
    std::int64_t cur = 1;
    while (std::int64_t slot = FindLetter(files, cur, to_user)) {
      MailCntlRecord letter = ReadMailCntl(files, slot);
      bool reply_offered = letter.ToUser == sysop && letter.FromUser != sysop;
      DrawLetterScreen(cx, user == sysop, cur, count, letter, reply_offered);
      LetterKey key = WaitLetterKey(cx, reply_offered);
      while (key == LetterKey::kReply && !IsUserInLog(files, log_file, letter.FromUser)) {
        // No record to address: the letter stays on screen and the next key acts on it.
        screen.Locate(kNoticeRow, 1);
        screen.Print(kNoSenderNotice);
        key = WaitLetterKey(cx, reply_offered);
      }
      if (key == LetterKey::kQuit) return;
      if (key == LetterKey::kNext) {
        ++cur;
      } else if (key == LetterKey::kPrevious) {
        cur = cur - 1 < 1 ? count : cur - 1;
      } else {
        // The letter answered goes whether or not the answer was sent.
        if (key == LetterKey::kReply) SendMailToUser(cx, log_file, letter.FromUser);
        if (auto last = DeleteAndFindLastAddressee(files, slot)) {
          SetMailWaiting(files, log_file, *last, 0);
          return;
        }
        break;
      }
    }
  }
}

}  // namespace trov
