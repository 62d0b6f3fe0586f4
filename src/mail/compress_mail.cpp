#include "mail/compress_mail.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/compaction_plan.h"
#include "mail/mail_letter_map.h"
#include "platform/files/command_interpreter.h"
#include "platform/signals.h"

namespace trov {
namespace {

constexpr std::string_view kWorkFile = "Junk1.dat";

// A file's slots held whole while the letters move, the index's records or
// each letter's seven lines, so a batch is planned and written without
// reading them again.
class HeldSlots {
 public:
  HeldSlots(std::string bytes, size_t slot_bytes) : bytes_(std::move(bytes)), size_(slot_bytes) {}
  std::string_view At(std::int64_t slot) const {
    return std::string_view(bytes_).substr(static_cast<size_t>(slot - 1) * size_, size_);
  }
  void Wrote(std::int64_t slot, std::string_view bytes) {
    bytes_.replace(static_cast<size_t>(slot - 1) * size_, size_, bytes);
  }
  std::int64_t Slots() const { return static_cast<std::int64_t>(bytes_.size() / size_); }

 private:
  std::string bytes_;
  size_t size_;
};

constexpr size_t kLetterBytes = size_t{kLinesPerLetter} * kMailLineRecordLength;

std::vector<bool> InUse(const HeldSlots& index) {
  std::vector<bool> in_use(static_cast<size_t>(index.Slots()));
  for (size_t k = 0; k < in_use.size(); ++k) {
    in_use[k] = IsLetterInUse(index.At(static_cast<std::int64_t>(k) + 1));
  }
  return in_use;
}

// The letter in `live_slot` is to change places with the free record in
// `free_slot`, its line numbers rewritten by the slot rule.
struct Move {
  std::int64_t free_slot, live_slot;
  std::string free_bytes, letter_bytes, moved, lines, lines_replaced;
};

// Runs of moves whose slots (the `slot` of each) follow one another: each
// run is read or written in one call.
template <typename Each>
void ForEachRun(std::vector<Move>& batch, std::int64_t Move::*slot, Each each) {
  std::vector<Move*> moves;
  moves.reserve(batch.size());
  for (Move& move : batch) moves.push_back(&move);
  std::sort(moves.begin(), moves.end(),
            [&](const Move* a, const Move* b) { return a->*slot < b->*slot; });
  for (size_t first = 0; first < moves.size();) {
    size_t end = first + 1;
    while (end < moves.size() && moves[end]->*slot == moves[end - 1]->*slot + 1) ++end;
    each(std::vector<Move*>(moves.begin() + static_cast<std::ptrdiff_t>(first),
                            moves.begin() + static_cast<std::ptrdiff_t>(end)));
    first = end;
  }
}

std::string Joined(const std::vector<Move*>& run, std::string Move::*part) {
  std::string bytes;
  for (const Move* move : run) bytes += move->*part;
  return bytes;
}

std::vector<Move> PlanMoves(const HeldSlots& records, const HeldSlots& lines,
                            const std::vector<SlotMove>& planned) {
  std::vector<Move> batch;
  batch.reserve(planned.size());
  for (const SlotMove& slots : planned) {
    Move move{slots.to,
              slots.from,
              std::string(records.At(slots.to)),
              std::string(records.At(slots.from)),
              "",
              "",
              ""};
    MailCntlRecord letter = DecodeMailCntl(move.letter_bytes);
    letter.FirstLine = FirstLineOfSlot(slots.to);
    letter.LastLine = LastLineOfSlot(slots.to);
    move.moved = EncodeMailCntl(letter);
    batch.push_back(std::move(move));
  }
  for (Move& move : batch) {
    move.lines = std::string(lines.At(move.live_slot));
    move.lines_replaced = std::string(lines.At(move.free_slot));
  }
  return batch;
}

// A batch of moves, each into a slot free when it starts and out of one no
// other move writes (compaction_plan.h). Every letter's lines are copied into
// its new slot, and flushed; then every letter is written into its slot, and
// the index flushed; then every old slot is freed. A stop or a power cut at
// any point leaves each letter live with its own lines, at worst in both
// slots. The frees reach the disk before the next batch's lines may go into
// those slots. Slots that follow one another are written in one call.
void MoveLetters(Files& files, int index, int text, HeldSlots& records, HeldSlots& lines,
                 std::int64_t& lines_in_file, std::vector<Move> batch, bool& frees_unflushed) {
  if (batch.empty()) return;
  if (frees_unflushed) files.FlushData(index);
  ForEachRun(batch, &Move::free_slot, [&](const std::vector<Move*>& run) {
    std::int64_t first = FirstLineOfSlot(run.front()->free_slot);
    std::int64_t last = LastLineOfSlot(run.back()->free_slot);
    // Over lines the file holds, whose bytes are known; past its end it grows.
    bool inside = first >= 1 && last <= lines_in_file;
    lines_in_file = std::max(lines_in_file, last);
    if (inside) {
      files.PutRecordsOver(text, first, Joined(run, &Move::lines),
                           Joined(run, &Move::lines_replaced));
    } else {
      files.PutRecords(text, first, Joined(run, &Move::lines));
    }
    for (const Move* move : run) lines.Wrote(move->free_slot, move->lines);
  });
  files.FlushData(text);
  ForEachRun(batch, &Move::free_slot, [&](const std::vector<Move*>& run) {
    files.PutRecordsOver(index, run.front()->free_slot, Joined(run, &Move::moved),
                         Joined(run, &Move::free_bytes));
    for (const Move* move : run) records.Wrote(move->free_slot, move->moved);
  });
  files.FlushData(index);
  ForEachRun(batch, &Move::live_slot, [&](const std::vector<Move*>& run) {
    files.PutRecordsOver(index, run.front()->live_slot, Joined(run, &Move::free_bytes),
                         Joined(run, &Move::letter_bytes));
    for (const Move* move : run) records.Wrote(move->live_slot, move->free_bytes);
  });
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

  // The letters keep their order, each ending in the slot of its rank, as
  // when each hole is filled by the next letter above it; the batches of
  // compaction_plan.h get there with three flushes each. Both files stay
  // open across the batches: every write goes straight to the file, so a
  // stop between batches finds them agreeing all the same.
  index = OpenMailIndex(files);
  int text = OpenMailText(files);
  HeldSlots held(files.GetRecords(index, 1, records), kMailCntlRecordLength);
  HeldSlots lines(files.GetRecords(text, 1, records * kLinesPerLetter), kLetterBytes);
  std::int64_t lines_in_file = MailRecordCount(files, text);
  bool frees_unflushed = false;
  for (const std::vector<SlotMove>& planned : PlanCompaction(InUse(held))) {
    // A second signal waits for the batch, which leaves the files agreeing.
    DeferSignals batch_step;
    MoveLetters(files, index, text, held, lines, lines_in_file, PlanMoves(held, lines, planned),
                frees_unflushed);
  }
  files.Close(text);
  CutIndex(files, index, live);
  CutText(files, live);
}

}  // namespace trov
