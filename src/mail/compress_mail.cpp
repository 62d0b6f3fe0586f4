#include "mail/compress_mail.h"

#include <algorithm>
#include <string>

#include "data/mail_files.h"
#include "mail/mail_letter_map.h"
#include "platform/command_interpreter.h"
#include "platform/signals.h"
#include "console/console.h"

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
      : records_(records), live_(live), holes_(files, index, records),
        letters_(files, index, records) {}

  // The next hole, 0 when the letters fill the slots up to the last one.
  std::int64_t NextHole() {
    while (hole_ <= records_ && letters_below_ < live_ && IsLetterInUse(holes_.At(hole_))) {
      ++hole_;
      ++letters_below_;
    }
    return hole_ <= records_ && letters_below_ < live_ ? hole_ : 0;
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

// The letter in `live_slot` changes places with the free record in
// `free_slot`, its line numbers rewritten by the slot rule. Its lines are
// copied into the hole first, then the letter is written there, then its old
// slot is freed: a stop at any point leaves the letter live with its own
// lines, at worst in both slots.
void MoveLetterDown(Files& files, int index, int text, HoleFinder& finder,
                    std::int64_t free_slot, std::int64_t live_slot) {
  std::string free_bytes(finder.HoleBytes());
  std::string letter_bytes(finder.LetterBytes());
  MailCntlRecord letter = DecodeMailCntl(letter_bytes);
  letter.FirstLine = FirstLineOfSlot(free_slot);
  letter.LastLine = LastLineOfSlot(free_slot);

  std::int64_t from = kLinesPerLetter * (live_slot - 1) + 1;
  files.PutRecords(text, letter.FirstLine, files.GetRecords(text, from, kLinesPerLetter));
  std::string moved = EncodeMailCntl(letter);
  files.PutRecordsOver(index, free_slot, moved, free_bytes);
  finder.Wrote(free_slot, moved);
  files.PutRecordsOver(index, live_slot, free_bytes, letter_bytes);
  finder.Wrote(live_slot, free_bytes);
}

// Records 1 to `records` of an open file into a fresh work file; closes both.
void CopyToWorkFile(Files& files, int source, std::int64_t records) {
  constexpr std::int64_t kRecordsPerCopy = 1024;
  int work = files.FreeFile();
  files.OpenNewRandom(work, kWorkFile, files.RecordLength(source));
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

}  // namespace

void DeleteUserMail(Context& cx, std::int64_t user, int log_file, MailLetterMap* letters) {
  Files& files = cx.m.files;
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
      if (--map.LettersTo(record.ToUser) == 0) ClearMailFlag(files, log_file, record.ToUser);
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
  Files& files = cx.m.files;
  cx.m.screen.PrintLine("  Compress Mail File(s)");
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

  // Each pass fills the lowest hole with the next letter above it, so the
  // letters keep their order and the files agree after every pass.
  // Both files stay open across the passes: every write goes straight to the
  // file, so a stop between passes finds them agreeing all the same.
  index = OpenMailIndex(files);
  int text = OpenMailText(files);
  HoleFinder finder(files, index, records, live);
  while (true) {
    // A second signal waits for the pass, which leaves the files agreeing.
    DeferSignals pass;
    std::int64_t hole = finder.NextHole();
    if (hole == 0) break;
    std::int64_t letter = finder.NextLetter();
    if (letter == 0) break;
    MoveLetterDown(files, index, text, finder, hole, letter);
    finder.Moved();
  }
  files.Close(text);
  CutIndex(files, index, live);
  CutText(files, live);
}

}  // namespace trov
