/*
 * Leads to the letter browser from two sides, all mail or one user's, and turns away early when
 * there is nothing to show. Both entries check the files first, then the number of index records,
 * and leave the letters themselves to BrowseLetters. Its result tells them whether a closing
 * message is due.
 */
#include "mail/read_mail.h"

#include <string_view>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/letter_browser.h"

namespace trov {
namespace {

constexpr float kMessageSeconds = 3;

void ShowMessage(Context& cx, std::string_view text) {
  cx.machine.screen.Locate(3, 1);
  cx.machine.screen.Print(text);
  Delay(cx, kMessageSeconds);
}

void NoMailToRead(Context& cx) { ShowMessage(cx, "  No Mail to Read!"); }

// Both files are asked about, so an empty one is removed even when the other is missing.
bool MailFilesHoldSomething(Context& cx) {
  bool index = FileExists(cx, kMailIndexName) != 0;
  bool text = FileExists(cx, kMailTextName) != 0;
  return index && text;
}

// Counts slots, freed ones included, so a positive number does not promise a letter. Call it only
// once the index is known to exist, as opening would create it.
std::int64_t IndexRecords(Files& files) {
  int index = OpenMailIndex(files);
  std::int64_t records = MailRecordCount(files, index);
  files.Close(index);
  return records;
}

}  // namespace

void ReadAllMail(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.Clear();
  screen.Locate(1, 32);
  screen.Print("Reading Mail");
  if (!MailFilesHoldSomething(cx) || IndexRecords(cx.machine.files) < 1) {
    NoMailToRead(cx);
    return;
  }
  // Default settings offer no reply and pass no log. kNoLetter also comes back after the last
  // letter has been deleted.
  if (BrowseLetters(cx, BrowseSettings{}) == BrowseEnd::kNoLetter) {
    screen.Clear();
    NoMailToRead(cx);
  }
}

void ReadUserMail(Context& cx, int log_file, std::int64_t user) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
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
  BrowseSettings settings;
  settings.filter = LetterFilter{user};
  settings.sysop_title = user == sysop;
  // A reply is thus offered only on letters to the sysop from someone else. The browser then reads
  // log_file, so it must be set too.
  settings.replies_for = sysop;
  settings.log_file = log_file;
  settings.ends_with_addressees_last_letter = true;
  if (BrowseLetters(cx, settings) == BrowseEnd::kNoLetter) {
    screen.Clear();
    ShowMessage(cx, "  I am unable to find User's Mail!");
    // The flag was 1 but the browser found no letter; once cleared, the next call stops at the
    // flag test.
    ClearMailFlag(files, log_file, user);
  }
}

}  // namespace trov
