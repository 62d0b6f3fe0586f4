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

// Where the lowest hole lies and the first letter above it. Records below
// `from` are known to be letters, and records from `from` up to `free_above`
// are known to be free.
struct Hole {
  std::int64_t free_slot = 0;  // 0: the letters fill the slots up to the last one
  std::int64_t live_slot = 0;
};

Hole FindHole(Files& files, int index, std::int64_t live, std::int64_t from,
              std::int64_t free_above) {
  Hole hole;
  std::int64_t records = MailRecordCount(files, index);
  std::int64_t live_seen = from - 1;
  WalkIndex(files, index, from, records, [&](std::int64_t k, std::string_view bytes) {
    if (live_seen >= live) return false;
    if (!IsLetterInUse(bytes)) {
      hole.free_slot = k;
      return false;
    }
    ++live_seen;
    return true;
  });
  if (hole.free_slot == 0) return hole;
  WalkIndex(files, index, std::max(hole.free_slot, free_above) + 1, records,
            [&](std::int64_t s, std::string_view bytes) {
              if (IsLetterInUse(bytes)) hole.live_slot = s;
              return hole.live_slot == 0;
            });
  // Only free records above the letters: nothing to move.
  return hole.live_slot == 0 ? Hole{} : hole;
}

// The letter in `live_slot` changes places with the free record in
// `free_slot`, its line numbers rewritten by the slot rule. Its lines are
// copied into the hole first, then the letter is written there, then its old
// slot is freed: a stop at any point leaves the letter live with its own
// lines, at worst in both slots.
void MoveLetterDown(Files& files, int index, int text, const Hole& hole) {
  std::string free_bytes = files.Get(index, hole.free_slot);
  MailCntlRecord letter = DecodeMailCntl(files.Get(index, hole.live_slot));
  letter.FirstLine = FirstLineOfSlot(hole.free_slot);
  letter.LastLine = LastLineOfSlot(hole.free_slot);

  std::int64_t from = kLinesPerLetter * (hole.live_slot - 1) + 1;
  files.PutRecords(text, letter.FirstLine, files.GetRecords(text, from, kLinesPerLetter));
  files.Put(index, hole.free_slot, EncodeMailCntl(letter));
  files.Put(index, hole.live_slot, free_bytes);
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
  auto delete_if_theirs = [&](std::int64_t k, std::string_view bytes) {
    if (!IsLetterInUse(bytes)) return true;
    MailCntlRecord record = DecodeMailCntl(bytes);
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
  // After a move the letters fill the slots up to the hole and the slots from
  // there up to the letter's old one are free, so no search starts again at 1.
  // Both files stay open across the passes: every write goes straight to the
  // file, so a stop between passes finds them agreeing all the same.
  std::int64_t from = 1;
  std::int64_t free_above = 0;
  index = OpenMailIndex(files);
  int text = OpenMailText(files);
  while (true) {
    // A second signal waits for the pass, which leaves the files agreeing.
    DeferSignals pass;
    Hole hole = FindHole(files, index, live, from, free_above);
    if (hole.free_slot == 0) break;
    MoveLetterDown(files, index, text, hole);
    from = hole.free_slot + 1;
    free_above = hole.live_slot;
  }
  files.Close(text);
  CutIndex(files, index, live);
  CutText(files, live);
}

}  // namespace trov
