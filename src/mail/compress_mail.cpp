#include "mail/compress_mail.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/mail_letter_map.h"
#include "platform/files/command_interpreter.h"
#include "platform/signals.h"

namespace trov {
namespace {

constexpr std::string_view kWorkFile = "Junk1.dat";

// Index records from one slot on, read a block of up to kIndexRecordsPerRead
// at a time as the walk passes the block's end. The walk only goes up; the
// passes report every record they write, so the block never goes stale.
class IndexWindow {
 public:
  IndexWindow(Files& files, int index, std::int64_t records)
      : files_(files), index_(index), records_(records) {}

  // Slot `slot`, at or above the block's first, at most the last record.
  std::string_view At(std::int64_t slot) {
    if (slot >= first_ + Count()) {
      first_ = slot;
      std::int64_t count = std::min(kIndexRecordsPerRead, records_ - slot + 1);
      block_ = files_.GetRecords(index_, slot, count);
    }
    return std::string_view(block_).substr(
        static_cast<size_t>((slot - first_) * kMailCntlRecordLength), kMailCntlRecordLength);
  }

  void Wrote(std::int64_t slot, std::string_view bytes) {
    if (slot < first_ || slot >= first_ + Count()) return;
    block_.replace(static_cast<size_t>((slot - first_) * kMailCntlRecordLength),
                   kMailCntlRecordLength, bytes);
  }

 private:
  std::int64_t Count() const {
    return static_cast<std::int64_t>(block_.size()) / kMailCntlRecordLength;
  }

  Files& files_;
  int index_;
  std::int64_t records_;
  std::int64_t first_ = 1;
  std::string block_;
};

// The lowest hole and the letter above it, each found by a walk that goes on
// from where the last pass left it: the slots below the hole are letters, and
// after a move the slots from the hole up to the letter's old one are free.
class HoleFinder {
 public:
  HoleFinder(Files& files, int index, std::int64_t records, std::int64_t live)
      : records_(records),
        live_(live),
        holes_(files, index, records),
        letters_(files, index, records) {}

  // The next hole below `bound`: 0 when the letters fill the slots up to
  // the last one, -1 when the walk has come to `bound` first.
  std::int64_t NextHole(std::int64_t bound) {
    while (hole_ <= records_ && hole_ < bound && letters_below_ < live_ &&
           IsLetterInUse(holes_.At(hole_))) {
      ++hole_;
      ++letters_below_;
    }
    if (hole_ > records_ || letters_below_ >= live_) return 0;
    return hole_ < bound ? hole_ : -1;
  }

  // The first letter above the hole and above the slots this search has
  // passed, 0 when there are only free records above the letters.
  std::int64_t NextLetter() {
    letter_ = std::max(letter_, hole_) + 1;
    while (letter_ <= records_ && !IsLetterInUse(letters_.At(letter_))) ++letter_;
    return letter_ <= records_ ? letter_ : 0;
  }

  std::string_view HoleBytes() { return holes_.At(hole_); }
  std::string_view LetterBytes() { return letters_.At(letter_); }

  void Wrote(std::int64_t slot, std::string_view bytes) {
    holes_.Wrote(slot, bytes);
    letters_.Wrote(slot, bytes);
  }

  // The letter now fills the hole.
  void Moved() {
    ++hole_;
    ++letters_below_;
  }

 private:
  std::int64_t records_;
  std::int64_t live_;
  std::int64_t hole_ = 1;
  std::int64_t letters_below_ = 0;
  std::int64_t letter_ = 0;
  IndexWindow holes_;
  IndexWindow letters_;
};

// The letter in `live_slot` is to change places with the free record in
// `free_slot`, its line numbers rewritten by the slot rule.
struct Move {
  std::int64_t free_slot, live_slot;
  std::string free_bytes, letter_bytes, moved, lines;
};

Move PlanMove(Files& files, int text, HoleFinder& finder, std::int64_t free_slot,
              std::int64_t live_slot) {
  Move move{
      free_slot, live_slot, std::string(finder.HoleBytes()), std::string(finder.LetterBytes()),
      "",        ""};
  MailCntlRecord letter = DecodeMailCntl(move.letter_bytes);
  letter.FirstLine = FirstLineOfSlot(free_slot);
  letter.LastLine = LastLineOfSlot(free_slot);
  move.moved = EncodeMailCntl(letter);
  move.lines = files.GetRecords(text, kLinesPerLetter * (live_slot - 1) + 1, kLinesPerLetter);
  return move;
}

// A batch of moves whose holes all lie below the first letter's old slot, so
// none is a slot the batch frees. Every letter's lines are copied into its
// hole, and flushed; then every letter is written into its hole, and the
// index flushed; then every old slot is freed. A stop or a power cut at any
// point leaves each letter live with its own lines, at worst in both slots.
// The frees reach the disk before the next batch's lines may go into those
// slots.
void MoveLettersDown(Files& files, int index, int text, HoleFinder& finder,
                     const std::vector<Move>& batch, bool& frees_unflushed) {
  if (batch.empty()) return;
  if (frees_unflushed) files.FlushData(index);
  for (const Move& move : batch) {
    files.PutRecords(text, FirstLineOfSlot(move.free_slot), move.lines);
  }
  files.FlushData(text);
  for (const Move& move : batch) {
    files.PutRecordsOver(index, move.free_slot, move.moved, move.free_bytes);
    finder.Wrote(move.free_slot, move.moved);
  }
  files.FlushData(index);
  for (const Move& move : batch) {
    files.PutRecordsOver(index, move.live_slot, move.free_bytes, move.letter_bytes);
    finder.Wrote(move.live_slot, move.free_bytes);
  }
  frees_unflushed = true;
}

// Records 1 to `records` of an open file into a fresh work file, no more
// readable than the letters it copies; closes both.
void CopyToWorkFile(Files& files, int source, std::int64_t records) {
  constexpr std::int64_t kRecordsPerCopy = 1024;
  int work = files.FreeFile();
  files.OpenNewRandom(work, kWorkFile, files.RecordLength(source), files.PermissionsOf(source));
  for (std::int64_t first = 1; first <= records; first += kRecordsPerCopy) {
    std::int64_t count = std::min(kRecordsPerCopy, records - first + 1);
    files.PutRecords(work, first, files.GetRecords(source, first, count));
  }
  files.Close(source);
  files.Close(work);
}

// A work file left by an interrupted run would add its tail to the copies.
void RemoveWorkFile(Files& files) {
  if (files.Exists(kWorkFile)) files.Kill(kWorkFile);
}

// The index is open and its letters fill slots 1 to `live`.
void CutIndex(Files& files, int index, std::int64_t live) {
  RemoveWorkFile(files);
  CopyToWorkFile(files, index, live);
  RunCommandLine(files, "Copy Junk1.dat MailCntl.dat > Junk.dat");
  RunCommandLine(files, "Del Junk1.dat > Junk.dat");
}

void CutText(Files& files, std::int64_t live) {
  RemoveWorkFile(files);
  CopyToWorkFile(files, OpenMailText(files), live * kLinesPerLetter);
  RunCommandLine(files, "Copy Junk1.dat Mail.dat > Junk.dat");
  RunCommandLine(files, "Del Junk1.dat > Junk.dat");
}

// Lines past the last letter's: what a run stopped between cutting the index
// and cutting the text leaves behind.
bool TextRunsPastTheLetters(Files& files, std::int64_t live) {
  if (!files.Exists(kMailTextName)) return false;
  int text = OpenMailText(files);
  std::int64_t lines = MailRecordCount(files, text);
  files.Close(text);
  return lines > live * kLinesPerLetter;
}

// ClearMailFlag, through the run's image of the log when there is one.
void ClearAddresseesFlag(Files& files, int log_file, UserLogImage* log, std::int64_t user) {
  if (!log) {
    ClearMailFlag(files, log_file, user);
    return;
  }
  // A user the log does not hold has no flag.
  if (!log->Holds(user)) return;
  UserRecord record = log->User(user);
  record.MailWaiting = 0;
  log->Write(user, record);
}

}  // namespace

void DeleteUserMail(Context& cx, std::int64_t user, int log_file, MailLetterMap* letters,
                    UserLogImage* log) {
  Files& files = cx.machine.files;
  constexpr std::string_view kIndexName = "MailCntl.Dat";
  // The letters in use to each addressee, counted once and kept up to date as
  // letters go, answer "is any letter to a left?" without a rescan; the map of
  // a long run also says which slots concern the player, and keeps the index
  // open. A player without letters leaves no mail file behind.
  MailLetterMap here;
  MailLetterMap& map = letters ? *letters : here;
  int index = map.OpenIndex(files, kIndexName);
  if (index == 0) return;
  std::int64_t records = MailRecordCount(files, index);
  map.Update(files, index, records);
  bool freed = false;
  auto delete_if_theirs = [&](std::int64_t k, std::string_view bytes) {
    if (!IsLetterInUse(bytes)) return true;
    MailCntlRecord record = DecodeMailCntl(bytes);
    if (record.ToUser == user || record.FromUser == user) freed = true;
    if (record.ToUser == user) {
      FreeSlot(files, index, k, std::string(bytes));
      --map.LettersTo(user);
    } else if (record.FromUser == user) {
      FreeSlot(files, index, k, std::string(bytes));
      if (--map.LettersTo(record.ToUser) == 0)
        ClearAddresseesFlag(files, log_file, log, record.ToUser);
    }
    return true;
  };
  if (letters) {
    for (std::int64_t k : map.SlotsOf(user)) delete_if_theirs(k, files.Get(index, k));
  } else {
    // Only the slot in hand is written, so the records read ahead stay true.
    WalkIndex(files, index, 1, records, delete_if_theirs);
    // The record freed after this must not reach the disk before the slots.
    if (freed) here.FlushIndex(files);
    here.CloseIndex(files);
  }
}

void CompressMail(Context& cx) {
  Files& files = cx.machine.files;
  cx.machine.screen.PrintLine("  Compress Mail File(s)");
  ShowScreenNow(cx);
  if (FileExists(cx, "Mailcntl.dat") == 0) return;

  int index = OpenMailIndex(files);
  std::int64_t records = MailRecordCount(files, index);
  std::int64_t live = CountLetters(files, index, LetterFilter{});
  files.Close(index);
  if (live < 1) {
    RunCommandLine(files, "Del Mail*.dat > Junk.dat");
    return;
  }
  if (live == records) {
    if (TextRunsPastTheLetters(files, live)) CutText(files, live);
    return;
  }

  // Each move fills the lowest hole with the next letter above it, so the
  // letters keep their order. The moves go down in batches, each ended where
  // the holes reach a slot the batch frees: a handful of batches for any
  // index, three flushes each.
  // Both files stay open across the batches: every write goes straight to
  // the file, so a stop between batches finds them agreeing all the same.
  index = OpenMailIndex(files);
  int text = OpenMailText(files);
  HoleFinder finder(files, index, records, live);
  bool frees_unflushed = false;
  for (bool done = false; !done;) {
    // A second signal waits for the batch, which leaves the files agreeing.
    DeferSignals batch_step;
    std::vector<Move> batch;
    std::int64_t bound = records + 1;  // the first slot the batch frees
    while (true) {
      std::int64_t hole = finder.NextHole(bound);
      if (hole < 0) break;
      std::int64_t letter = hole == 0 ? 0 : finder.NextLetter();
      if (letter == 0) {
        done = true;
        break;
      }
      batch.push_back(PlanMove(files, text, finder, hole, letter));
      if (batch.size() == 1) bound = letter;
      finder.Moved();
    }
    MoveLettersDown(files, index, text, finder, batch, frees_unflushed);
  }
  files.Close(text);
  CutIndex(files, index, live);
  CutText(files, live);
}

}  // namespace trov
