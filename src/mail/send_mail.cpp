#include "mail/send_mail.h"

#include <exception>
#include <span>
#include <vector>

#include "data/mail_files.h"
#include "data/user_log.h"
#include "console/console.h"
#include "platform/failure.h"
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
  copy.sent_date = cx.m.clock.Date();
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

// Copies written in one step: a stop loses at most these, and the slots of
// the step's copies are mostly consecutive, so their lines and their index
// records go down in a write or two each.
constexpr size_t kCopiesPerStep = 128;

// A copy to each of `players` (ascending, within the log's first
// `log_records`): the lines and index records of each run of consecutive
// slots, then the players' flags, so every letter's lines come before its
// index record and that before its flag. Returns where the next search for a
// free slot starts: only the copies change the mail files while they stay
// open, and none frees a slot. A copy that does not fit the index ends the
// step with error 6 once those before it are written, flags and all.
std::int64_t SendCopies(Context& cx, const OpenMailFiles& mail, int log_file,
                        std::int64_t log_records, const std::vector<std::int64_t>& players,
                        const ComposedLetter& letter, std::int64_t first_candidate) {
  Files& files = cx.m.files;
  DeferSignals step;
  std::vector<std::int64_t> slots = AllocateSlots(
      files, mail.index, first_candidate, static_cast<std::int64_t>(players.size()));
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
  Files& files = cx.m.files;
  std::int64_t slot = AllocateSlot(files, first_candidate);
  WriteLetter(files, slot, CopyFor(cx, user, to_name, letter));
  SetMailFlag(files, log_file, user);
  return slot;
}

void SendMailToUser(Context& cx, int log_file, std::int64_t user) {
  std::string name = ReadUser(cx.m.files, log_file, user).UserName;
  ComposedLetter letter = ComposeLetter(cx, name);
  if (letter.abandoned) return;
  DeliverCopy(cx, log_file, user, name, letter);
}

void SendMailToAll(Context& cx) {
  ComposedLetter letter = ComposeLetter(cx, kAllPlayers);
  if (letter.abandoned) return;
  Files& files = cx.m.files;
  int log_file = OpenUserLog(files);
  std::int64_t records = RecordCount(files, log_file);
  if (records < 1) {
    Screen& screen = cx.m.screen;
    screen.Clear();
    screen.PrintLine();
    screen.PrintLine("  There is no one to send your mail to, sorry!");
    screen.PrintLine();
    Delay(cx, 3);
    files.Close(log_file);
    return;
  }
  OpenMailFiles mail;
  std::int64_t first_candidate = 1;
  std::vector<std::int64_t> players;
  auto send_to_players = [&] {
    mail.OpenIfClosed(files);
    first_candidate = SendCopies(cx, mail, log_file, records, players, letter, first_candidate);
    players.clear();
  };
  WalkStatus(files, log_file, 1, records, [&](std::int64_t user, std::int16_t status) {
    if (status != 1) return true;
    players.push_back(user);
    if (players.size() == kCopiesPerStep) send_to_players();
    return true;
  });
  if (!players.empty()) send_to_players();
  mail.CloseIfOpen(files);
  files.Close(log_file);
}

}  // namespace trov
