/*
 * Record-by-record forms of the mail, zap and player-walk operations, which give plain reference
 * results to compare faster code with. Records count from 1 throughout, and mail index record k
 * goes with the seven text records 7k-6 to 7k, so moving a letter means moving both. The mail
 * operations open and close the mail files themselves. Functions that are handed a log file number
 * expect the user log open under it and leave it open, while StepByStepSendToAll opens its own.
 */
#include "performance/step_by_step.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "mail/send_mail.h"
#include "platform/files/command_interpreter.h"

namespace trov::test {
namespace {

// Exactly 1 means in use; a record with another value counts as a free slot.
bool Live(Files& files, int index, std::int64_t k) {
  return DecodeMailCntl(files.Get(index, k)).InUse == 1;
}

bool HasLetterTo(Files& files, int index, std::int64_t records, std::int64_t user) {
  for (std::int64_t k = 1; k <= records; ++k) {
    MailCntlRecord record = DecodeMailCntl(files.Get(index, k));
    if (record.InUse == 1 && record.ToUser == user) return true;
  }
  return false;
}

// Takes the bytes by value and zeroes just the 16-bit field at their start, so a freed record
// keeps the rest of its old contents.
void Free(Files& files, int index, std::int64_t k, std::string bytes) {
  WriteInt16(bytes, 0, 0);
  files.Put(index, k, bytes);
}

// Takes over the open source file and closes it. The work file gets the same record length, so its
// bytes can later replace the source file whole.
void CopyRecords(Files& files, int source, std::int64_t records) {
  int work = files.FreeFile();
  files.OpenRandom(work, "Junk1.dat", files.RecordLength(source));
  for (std::int64_t k = 1; k <= records; ++k) files.Put(work, k, files.Get(source, k));
  files.Close(source);
  files.Close(work);
}

}  // namespace

void StepByStepDeleteUserMail(Context& cx, std::int64_t user, int log_file) {
  Files& files = cx.machine.files;
  if (!files.Exists("MailCntl.Dat")) return;
  int index = OpenMailIndex(files, "MailCntl.Dat");
  std::int64_t records = MailRecordCount(files, index);
  for (std::int64_t k = 1; k <= records; ++k) {
    std::string bytes = files.Get(index, k);
    MailCntlRecord record = DecodeMailCntl(bytes);
    if (record.InUse != 1) continue;
    if (record.ToUser == user) {
      Free(files, index, k, bytes);
    } else if (record.FromUser == user) {
      Free(files, index, k, bytes);
      std::int64_t to = record.ToUser;
      // The search runs after the letter has been freed, so that letter no longer counts. If
      // letters 2 and 5 both go from this user to user 9, freeing 2 leaves the flag alone and
      // freeing 5 clears it. The range check keeps a stray addressee number from reaching
      // ReadUser.
      if (!HasLetterTo(files, index, records, to) && to >= 1 &&
          to <= RecordCount(files, log_file)) {
        UserRecord addressee = ReadUser(files, log_file, to);
        addressee.MailWaiting = 0;
        WriteUser(files, log_file, to, addressee);
      }
    }
  }
  files.Close(index);
}

void StepByStepSendToAll(Context& cx, const ComposedLetter& letter) {
  Files& files = cx.machine.files;
  int log_file = OpenUserLog(files);
  std::int64_t players = RecordCount(files, log_file);
  for (std::int64_t user = 1; user <= players; ++user) {
    if (ReadUser(files, log_file, user).Status != 1) continue;
    int index = OpenMailIndex(files);
    std::int64_t records = MailRecordCount(files, index);
    // Stands when no free slot turns up, which appends the letter. The index is searched anew for
    // each player, because the previous copy has changed it.
    std::int64_t slot = records + 1;
    for (std::int64_t k = 1; k <= records; ++k) {
      if (!Live(files, index, k)) {
        slot = k;
        break;
      }
    }
    files.Close(index);
    Letter copy;
    copy.from_user = cx.state.SysopNumber;
    copy.to_user = user;
    copy.from_name = "SYSOP";
    copy.to_name = std::string(kAllPlayers);
    copy.sent_date = cx.machine.clock.Date();
    copy.topic = letter.topic;
    copy.lines = letter.lines;
    WriteLetter(files, slot, copy);
    SetMailFlag(files, log_file, user);
  }
  files.Close(log_file);
}

void StepByStepCompressMail(Context& cx) {
  Files& files = cx.machine.files;
  cx.machine.screen.PrintLine("  Compress Mail File(s)");
  if (FileExists(cx, "Mailcntl.dat") == 0) return;
  int index = OpenMailIndex(files);
  std::int64_t records = MailRecordCount(files, index);
  std::int64_t live = 0;
  for (std::int64_t k = 1; k <= records; ++k) live += Live(files, index, k) ? 1 : 0;
  files.Close(index);
  if (live < 1) {
    RunCommandLine(files, "Del Mail*.dat > Junk.dat");
    return;
  }
  // Without holes there is nothing to move or cut off.
  if (live == records) return;
  // Each pass moves the next letter in use down into the lowest hole, which keeps the letters in
  // order. With letters at 1, 3 and 5, the first pass moves 3 to 2 and the second moves 5 to 3.
  // The third has seen all three letters after record 3, finds no hole and ends the loop.
  while (true) {
    index = OpenMailIndex(files);
    records = MailRecordCount(files, index);
    std::int64_t hole = 0;
    std::int64_t seen = 0;
    for (std::int64_t k = 1; k <= records && seen < live; ++k) {
      if (Live(files, index, k)) {
        ++seen;
      } else if (hole == 0) {
        hole = k;
      }
    }
    // Leaves with the index still open, for CopyRecords below to read and close.
    if (hole == 0) break;
    // Needs no upper bound: a hole is noted only while some letters are still unseen, so one lies
    // above it.
    std::int64_t letter = hole + 1;
    while (!Live(files, index, letter)) ++letter;
    std::string free_bytes = files.Get(index, hole);
    MailCntlRecord moved = DecodeMailCntl(files.Get(index, letter));
    moved.FirstLine = static_cast<std::int16_t>(7 * hole - 6);
    moved.LastLine = static_cast<std::int16_t>(7 * hole);
    files.Put(index, letter, free_bytes);
    files.Put(index, hole, EncodeMailCntl(moved));
    files.Close(index);
    int text = OpenMailText(files);
    for (int j = 1; j <= 7; ++j)
      files.Put(text, 7 * hole - 7 + j, files.Get(text, 7 * letter - 7 + j));
    files.Close(text);
  }
  // CopyRecords overwrites only the records it copies, so a longer leftover could keep its old
  // tail.
  if (files.Exists("Junk1.dat")) files.Kill("Junk1.dat");
  CopyRecords(files, index, live);
  RunCommandLine(files, "Copy Junk1.dat MailCntl.dat > Junk.dat");
  RunCommandLine(files, "Del Junk1.dat > Junk.dat");
  // Seven text records for each letter kept. The Del before this clears the index copy out of the
  // work file, which is now opened with the text's record length.
  CopyRecords(files, OpenMailText(files), live * 7);
  RunCommandLine(files, "Copy Junk1.dat Mail.dat > Junk.dat");
  RunCommandLine(files, "Del Junk1.dat > Junk.dat");
}

// The position is the running count at the moment the record is reached: with players at 1, 3 and
// 4, record 3 gives position 2 of 3.
StepByStepPlacing StepByStepCountPlayers(Context& cx, int log_file, std::int64_t record) {
  StepByStepPlacing placing;
  std::int64_t records = RecordCount(cx.machine.files, log_file);
  for (std::int64_t r = 1; r <= records; ++r) {
    if (ReadUser(cx.machine.files, log_file, r).Status != 1) continue;
    ++placing.players;
    if (r == record) placing.position = placing.players;
  }
  return placing;
}

namespace {

std::string Folded(std::string name) {
  // Going through unsigned char matters because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

void StepByStepZap(Context& cx, int log_file, std::int64_t record) {
  namespace fs = std::filesystem;
  Files& files = cx.machine.files;
  StepByStepDeleteUserMail(cx, record, log_file);
  const std::string wanted = Folded("Game" + std::to_string(record) + ".dat");
  // The folder must exist, since this iterator throws when it cannot open it. Whole names are
  // compared, so zapping player 1 leaves Game12.dat alone, and the loop stops at the first
  // spelling that matches.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(files.root()) / "TrovData")) {
    if (entry.is_regular_file() && Folded(entry.path().filename().string()) == wanted) {
      fs::remove(entry.path());
      break;
    }
  }
  UserRecord user = ReadUser(files, log_file, record);
  user.Status = 0;
  WriteUser(files, log_file, record, user);
}

// Reaching record 1 counts as a wrap without reading it, and the second wrap settles on 1 whatever
// its status. That also ends the walk in a log where no other record is in use.
void StepByStepStepBack(Context& cx, int log_file, std::int64_t& current_user) {
  int wraps = 0;
  while (true) {
    if (wraps > 1) {
      current_user = 1;
      return;
    }
    --current_user;
    if (current_user > 1) {
      if (ReadUser(cx.machine.files, log_file, current_user).Status == 1) return;
    } else {
      ++wraps;
      // One past the end, so that the decrement at the top of the next round lands on the last
      // record.
      current_user = RecordCount(cx.machine.files, log_file) + 1;
    }
  }
}

std::int64_t StepByStepRecordShown(Context& cx, int log_file, std::int64_t current_user) {
  // Nothing writes the log during the walk, so one count stands for the count
  // the display makes at every step.
  if (StepByStepCountPlayers(cx, log_file, 1).players < 1) return 0;
  std::int64_t records = RecordCount(cx.machine.files, log_file);
  // Ends because the check above found at least one player. With players at 2 and 5 in a log of 6
  // records, a start at 6 passes 6, wraps to 1 and settles on 2.
  while (true) {
    if (current_user > records) current_user = 1;
    if (ReadUser(cx.machine.files, log_file, current_user).Status == 1) return current_user;
    ++current_user;
    if (current_user > records) current_user = 1;
  }
}

}  // namespace trov::test
