#include "mail/send_mail.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/mend_traces.h"
#include "platform/failure.h"
#include "platform/files/folder_files.h"
#include "platform/signals.h"

namespace trov {
namespace {

Letter CopyFor(Context& cx, std::int64_t user, std::string_view to_name,
               const ComposedLetter& letter) {
  Letter copy;
  copy.from_user = cx.state.SysopNumber;
  copy.to_user = user;
  copy.from_name = "SYSOP";
  copy.to_name = std::string(to_name);
  copy.sent_date = cx.machine.clock.Date();
  copy.topic = letter.topic;
  copy.lines = letter.lines;
  return copy;
}

// The mail files of a run of copies, opened with the first copy: a run that
// writes nothing leaves no mail file behind. A failure leaves them to the
// program's failure path, which closes every file.
struct OpenMailFiles {
  int index = 0;  // 0 while not open
  int text = 0;
  void OpenIfClosed(Files& files) {
    if (index != 0) return;
    index = OpenMailIndex(files);
    text = OpenMailText(files);
  }
  void CloseIfOpen(Files& files) {
    if (index == 0) return;
    files.Close(text);
    files.Close(index);
    index = text = 0;
  }
};

// Copies written in one step: their slots are mostly consecutive, so their
// lines and their index records go down in a write or two each.
constexpr size_t kCopiesPerStep = 128;

// Where the composer's notice goes: below its rows, so the form stays as drawn.
constexpr int kNoticeRow = 20;

// How many more letters the index can take: its free slots, then the slots
// past its end, up to the last slot whose line numbers fit their fields.
std::int64_t RoomForLetters(Files& files) {
  std::string index = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes).value_or("");
  std::int64_t records = static_cast<std::int64_t>(index.size()) / kMailCntlRecordLength;
  std::int64_t room = std::max<std::int64_t>(0, kMostLetters - records);
  for (std::int64_t k = 1; k <= std::min(records, kMostLetters); ++k) {
    if (!IsLetterInUse(std::string_view(index).substr(
            static_cast<size_t>((k - 1) * kMailCntlRecordLength), kMailCntlRecordLength))) {
      ++room;
    }
  }
  return room;
}

void SayThereIsNoRoom(Context& cx, std::int64_t room, std::int64_t players) {
  cx.machine.screen.Locate(kNoticeRow, 1);
  cx.machine.screen.Print("  The mail index has room for " + std::to_string(room) +
                          " copies, not " + std::to_string(players) + ": nothing was sent!");
  Delay(cx, 3);
}

std::int64_t SendCopies(Context& cx, const OpenMailFiles& mail, int log_file,
                        std::int64_t log_records, const std::vector<std::int64_t>& players,
                        const ComposedLetter& letter, std::int64_t first_candidate) {
  Files& files = cx.machine.files;
  std::vector<std::int64_t> slots =
      AllocateSlots(files, mail.index, first_candidate, static_cast<std::int64_t>(players.size()));
  std::vector<LetterRun> runs;
  size_t made = 0;
  std::exception_ptr stop;
  try {
    for (; made < players.size(); ++made) {
      if (runs.empty() || runs.back().NextSlot() != slots[made]) {
        runs.emplace_back().first_slot = slots[made];
      }
      AddToRun(runs.back(), CopyFor(cx, players[made], kAllPlayers, letter));
    }
  } catch (const Failure&) {
    stop = std::current_exception();
  }
  WriteLetterRuns(files, mail.index, mail.text, runs);
  SetMailFlags(files, log_file, std::span(players).first(made), log_records);
  if (stop) std::rethrow_exception(stop);
  return slots.back() + 1;
}

}  // namespace

std::int64_t DeliverCopy(Context& cx, int log_file, std::int64_t user, std::string_view to_name,
                         const ComposedLetter& letter, std::int64_t first_candidate) {
  Files& files = cx.machine.files;
  std::int64_t slot = AllocateSlot(files, first_candidate);
  WriteLetter(files, slot, CopyFor(cx, user, to_name, letter));
  SetMailFlag(files, log_file, user);
  return slot;
}

void SendMailToUser(Context& cx, int log_file, std::int64_t user) {
  std::string name = ReadUser(cx.machine.files, log_file, user).UserName;
  ComposedLetter letter = ComposeLetter(cx, name);
  if (letter.abandoned) return;
  MendTracesOnce(cx, log_file);
  DeliverCopy(cx, log_file, user, name, letter);
}

void SendMailToAll(Context& cx) {
  ComposedLetter letter = ComposeLetter(cx, kAllPlayers);
  if (letter.abandoned) return;
  MendTracesOnce(cx);
  Files& files = cx.machine.files;
  int log_file = OpenUserLog(files);
  std::int64_t records = RecordCount(files, log_file);
  if (records < 1) {
    Screen& screen = cx.machine.screen;
    screen.Clear();
    screen.PrintLine();
    screen.PrintLine("  There is no one to send your mail to, sorry!");
    screen.PrintLine();
    Delay(cx, 3);
    files.Close(log_file);
    return;
  }
  std::vector<std::int64_t> players;
  WalkStatus(files, log_file, 1, records, [&](std::int64_t user, std::int16_t status) {
    if (status == 1) players.push_back(user);
    return true;
  });
  if (players.empty()) {
    files.Close(log_file);
    return;
  }
  std::int64_t room = RoomForLetters(files);
  if (static_cast<std::int64_t>(players.size()) > room) {
    files.Close(log_file);
    SayThereIsNoRoom(cx, room, static_cast<std::int64_t>(players.size()));
    return;
  }
  // A user number past the 16-bit field ends the run before the first copy.
  if (players.back() > kLargestUserNumber) {
    Raise(error_code::kOverflow, "user " + std::to_string(players.back()));
  }
  // The letter reaches every player or none: a signal waits for the last copy.
  DeferSignals whole_letter;
  OpenMailFiles mail;
  mail.OpenIfClosed(files);
  std::int64_t first_candidate = 1;
  for (size_t first = 0; first < players.size(); first += kCopiesPerStep) {
    std::vector<std::int64_t> step(players.begin() + static_cast<std::ptrdiff_t>(first),
                                   players.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                         players.size(), first + kCopiesPerStep)));
    first_candidate = SendCopies(cx, mail, log_file, records, step, letter, first_candidate);
  }
  mail.CloseIfOpen(files);
  files.Close(log_file);
}

}  // namespace trov
