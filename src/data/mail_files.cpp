/*
 * Keeps the game's letters in two files: an index with one record per letter, and a text file
 * where each slot owns a fixed block of line records. A new letter gets a slot from AllocateSlots,
 * then its lines are written and flushed before the index record that makes it live. Deleting only
 * clears the index record's in-use word, which frees the slot for reuse. The mail flag in the user
 * log is separate state: the letter routines leave it alone, and callers set or clear it through
 * the functions at the end.
 */
#include "data/mail_files.h"

#include <algorithm>

#include "data/record_bytes.h"
#include "data/user_log.h"
#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {

// The fields lie back to back up to byte 118. EncodeMailCntl must mirror these offsets, and the
// raw-byte checks below rely on InUse at 0 and ToUser at 4.
MailCntlRecord DecodeMailCntl(std::string_view b) {
  std::string bytes = WholeRecord(b, kMailCntlRecordLength);
  MailCntlRecord r;
  r.InUse = ReadInt16(bytes, 0);
  r.FromUser = ReadInt16(bytes, 2);
  r.ToUser = ReadInt16(bytes, 4);
  r.FromName = ReadText(bytes, 6, 31);
  r.ToName = ReadText(bytes, 37, 31);
  r.SentDate = ReadText(bytes, 68, 10);
  r.Topic = ReadText(bytes, 78, 30);
  r.Word108 = ReadInt16(bytes, 108);
  r.Word110 = ReadInt16(bytes, 110);
  r.Word112 = ReadInt16(bytes, 112);
  r.FirstLine = ReadInt16(bytes, 114);
  r.LastLine = ReadInt16(bytes, 116);
  return r;
}

std::string EncodeMailCntl(const MailCntlRecord& r) {
  std::string b(kMailCntlRecordLength, '\0');
  WriteInt16(b, 0, r.InUse);
  WriteInt16(b, 2, r.FromUser);
  WriteInt16(b, 4, r.ToUser);
  WriteText(b, 6, 31, r.FromName);
  WriteText(b, 37, 31, r.ToName);
  WriteText(b, 68, 10, r.SentDate);
  WriteText(b, 78, 30, r.Topic);
  WriteInt16(b, 108, r.Word108);
  WriteInt16(b, 110, r.Word110);
  WriteInt16(b, 112, r.Word112);
  WriteInt16(b, 114, r.FirstLine);
  WriteInt16(b, 116, r.LastLine);
  return b;
}

MailLineRecord DecodeMailLine(std::string_view b) {
  std::string bytes = WholeRecord(b, kMailLineRecordLength);
  MailLineRecord r;
  r.InUse = ReadInt16(bytes, 0);
  r.Text = ReadText(bytes, 2, 55);
  return r;
}

std::string EncodeMailLine(const MailLineRecord& r) {
  std::string b(kMailLineRecordLength, '\0');
  WriteInt16(b, 0, r.InUse);
  WriteText(b, 2, 55, r.Text);
  return b;
}

std::int16_t FirstLineOfSlot(std::int64_t slot) {
  return CheckedInt16(static_cast<double>(kLinesPerLetter * slot - (kLinesPerLetter - 1)));
}

std::int16_t LastLineOfSlot(std::int64_t slot) {
  return CheckedInt16(static_cast<double>(kLinesPerLetter * slot));
}

// Only the value 1 means in use; a record with any other value counts as free and may be given to
// a new letter.
bool IsLetterInUse(const MailCntlRecord& record) { return record.InUse == 1; }

bool IsLetterInUse(std::string_view record_bytes) { return ReadInt16(record_bytes, 0) == 1; }

bool LetterFilter::Passes(const MailCntlRecord& record) const {
  return IsLetterInUse(record) && (!to_user || record.ToUser == *to_user);
}

// Gives the same answer as the overload above but reads just two words, which spares decoding
// every record during an index walk.
bool LetterFilter::Passes(std::string_view record_bytes) const {
  return IsLetterInUse(record_bytes) && (!to_user || ReadInt16(record_bytes, 4) == *to_user);
}

// Returns the file number; the caller has to close it.
int OpenMailIndex(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  int index = files.OpenRandomFree(dos_name, kMailCntlRecordLength);
  files.LimitSize(index, kMaxMailIndexBytes);
  return index;
}

int OpenMailText(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  int text = files.OpenRandomFree(dos_name, kMailLineRecordLength);
  files.LimitSize(text, kMaxMailTextBytes);
  return text;
}

std::int64_t MailRecordCount(Files& files, int file, std::source_location where) {
  CallSite site(where);
  // Integer division leaves an incomplete record at the end of the file out of the count.
  return files.Lof(file) / files.RecordLength(file);
}

std::int64_t CountLetters(Files& files, int index, const LetterFilter& filter,
                          std::source_location where) {
  CallSite site(where);
  std::int64_t count = 0;
  WalkIndex(files, index, 1, MailRecordCount(files, index),
            [&](std::int64_t, std::string_view bytes) {
              if (filter.Passes(bytes)) ++count;
              return true;
            });
  return count;
}

std::int64_t CountLetters(Files& files, const LetterFilter& filter, std::source_location where) {
  CallSite site(where);
  int index = OpenMailIndex(files);
  std::int64_t count = CountLetters(files, index, filter);
  files.Close(index);
  return count;
}

// Finds the n-th letter, from 1, that passes the filter and returns its slot, or 0 when there are
// fewer. With passing letters in slots 2, 5 and 9, n = 2 gives 5.
std::int64_t FindLetter(Files& files, std::int64_t n, const LetterFilter& filter,
                        std::source_location where) {
  CallSite site(where);
  int index = OpenMailIndex(files);
  std::int64_t count = 0;
  std::int64_t found = 0;
  WalkIndex(files, index, 1, MailRecordCount(files, index),
            [&](std::int64_t k, std::string_view bytes) {
              // The count goes up only for records that pass, because && skips the increment
              // otherwise.
              if (filter.Passes(bytes) && ++count == n) found = k;
              return found == 0;
            });
  files.Close(index);
  return found;
}

std::int64_t AllocateSlot(Files& files, int index, std::int64_t first_candidate,
                          std::source_location where) {
  CallSite site(where);
  // front() is valid because a request for one slot always yields one, past the end if need be.
  return AllocateSlots(files, index, first_candidate, 1).front();
}

// Takes free slots from first_candidate on, then goes past the end of the index. With 10 records,
// slots 4 and 7 free, first_candidate 5 and count 3, the result is 7, 11, 12. Nothing is reserved:
// until the letters are written, another call can return the same slots.
std::vector<std::int64_t> AllocateSlots(Files& files, int index, std::int64_t first_candidate,
                                        std::int64_t count, std::source_location where) {
  CallSite site(where);
  std::vector<std::int64_t> slots;
  if (count < 1) return slots;
  std::int64_t records = MailRecordCount(files, index);
  WalkIndex(files, index, std::max<std::int64_t>(first_candidate, 1), records,
            [&](std::int64_t k, std::string_view bytes) {
              if (!IsLetterInUse(bytes)) slots.push_back(k);
              return static_cast<std::int64_t>(slots.size()) < count;
            });
  // Starts right behind the last record even if first_candidate is higher, so the index grows
  // without a gap.
  for (std::int64_t past_end = records + 1; static_cast<std::int64_t>(slots.size()) < count;) {
    slots.push_back(past_end++);
  }
  return slots;
}

std::int64_t AllocateSlot(Files& files, std::int64_t first_candidate, std::source_location where) {
  CallSite site(where);
  int index = OpenMailIndex(files);
  std::int64_t slot = AllocateSlot(files, index, first_candidate);
  files.Close(index);
  return slot;
}

namespace {

MailCntlRecord IndexRecordOf(std::int64_t slot, const Letter& letter) {
  MailCntlRecord record;
  record.InUse = 1;
  record.FromUser = CheckedInt16(static_cast<double>(letter.from_user));
  record.ToUser = CheckedInt16(static_cast<double>(letter.to_user));
  record.FromName = FixedWidth(letter.from_name, 31);
  record.ToName = FixedWidth(letter.to_name, 31);
  record.SentDate = FixedWidth(letter.sent_date, 10);
  record.Topic = FixedWidth(Trim(letter.topic), 30);
  record.Word108 = 0;
  record.Word110 = 0;
  record.Word112 = 1;
  record.FirstLine = FirstLineOfSlot(slot);
  // The last line follows from the slot, not from how many lines the letter holds.
  record.LastLine = LastLineOfSlot(slot);
  return record;
}

std::string LineRecordsOf(const Letter& letter) {
  std::string lines;
  for (const std::string& text : letter.lines) {
    MailLineRecord line;
    line.InUse = 1;
    line.Text = FixedWidth(text, 55);
    lines += EncodeMailLine(line);
  }
  return lines;
}

}  // namespace

// Adds a letter to a run held in memory; nothing reaches the files until WriteLetterRuns. A run is
// written as one block from first_slot, so its letters occupy consecutive slots, and all of those
// must be free.
void AddToRun(LetterRun& run, const Letter& letter, std::source_location where) {
  CallSite site(where);
  // The record is built before the run changes, so a failure over a number that does not fit
  // leaves the run as it was. NextSlot is asked before the letter count goes up.
  std::string record = EncodeMailCntl(IndexRecordOf(run.NextSlot(), letter));
  run.lines += LineRecordsOf(letter);
  run.index_records += record;
  ++run.letters;
}

void WriteLetterRuns(Files& files, int index, int text, std::span<const LetterRun> runs,
                     std::source_location where) {
  CallSite site(where);
  // The lines go down, and to the disk, before the index records that make
  // the letters live: a stop or a power cut in between leaves the slots
  // free, never a letter showing old text.
  DeferSignals run_step;
  // The lines of all runs go out first, so a single flush covers them before the first index
  // record is written.
  bool any = false;
  for (const LetterRun& run : runs) {
    if (run.letters == 0) continue;
    files.PutRecords(text, FirstLineOfSlot(run.first_slot), run.lines);
    any = true;
  }
  // Without letters there is nothing to flush or index.
  if (!any) return;
  files.FlushData(text);
  for (const LetterRun& run : runs) {
    if (run.letters != 0) files.PutRecords(index, run.first_slot, run.index_records);
  }
}

void WriteLetterRun(Files& files, int index, int text, const LetterRun& run,
                    std::source_location where) {
  WriteLetterRuns(files, index, text, std::span(&run, 1), where);
}

void WriteLetter(Files& files, int index, int text, std::int64_t slot, const Letter& letter,
                 std::source_location where) {
  CallSite site(where);
  LetterRun run;
  run.first_slot = slot;
  AddToRun(run, letter);
  WriteLetterRun(files, index, text, run);
}

void WriteLetter(Files& files, std::int64_t slot, const Letter& letter,
                 std::source_location where) {
  CallSite site(where);
  // Built before a file is opened, so a number that does not fit fails with nothing written.
  MailCntlRecord record = IndexRecordOf(slot, letter);
  DeferSignals letter_step;
  int text = OpenMailText(files);
  files.PutRecords(text, record.FirstLine, LineRecordsOf(letter));
  // The flush must come before the index write below, for the same reason as in WriteLetterRuns.
  files.FlushData(text);
  files.Close(text);
  int index = OpenMailIndex(files);
  files.Put(index, slot, EncodeMailCntl(record));
  files.Close(index);
}

MailCntlRecord ReadMailCntl(Files& files, std::int64_t slot, std::source_location where) {
  CallSite site(where);
  int index = OpenMailIndex(files);
  MailCntlRecord record = DecodeMailCntl(files.Get(index, slot));
  files.Close(index);
  return record;
}

std::vector<std::string> ReadLetterLines(Files& files, const MailCntlRecord& index, int most_lines,
                                         std::source_location where) {
  CallSite site(where);
  std::int64_t span = std::int64_t{index.LastLine} - index.FirstLine + 1;
  std::vector<std::string> lines(
      static_cast<size_t>(std::clamp<std::int64_t>(span, 0, most_lines)));
  int text = OpenMailText(files);
  std::int64_t records = MailRecordCount(files, text);
  for (size_t j = 0; j < lines.size(); ++j) {
    std::int64_t record = index.FirstLine + static_cast<std::int64_t>(j);
    // Line numbers come from the index and may point outside the text file; such lines stay empty
    // strings instead of being read.
    if (record >= 1 && record <= records) lines[j] = DecodeMailLine(files.Get(text, record)).Text;
  }
  files.Close(text);
  return lines;
}

// Clears only the in-use word; names, topic and text lines stay on disk until the slot is reused.
// record_bytes must be the slot's whole current record, because the rest of it is written back as
// given.
void FreeSlot(Files& files, int index, std::int64_t slot, const std::string& record_bytes,
              std::source_location where) {
  CallSite site(where);
  std::string freed = record_bytes;
  WriteInt16(freed, 0, 0);
  files.PutRecordsOver(index, slot, freed, record_bytes);
}

// Returns the addressee when this was their last letter, so the caller can clear the mail flag,
// and nothing when others remain.
std::optional<std::int64_t> DeleteLetter(Files& files, std::int64_t slot,
                                         std::source_location where) {
  CallSite site(where);
  int index = OpenMailIndex(files);
  std::string bytes = files.Get(index, slot);
  std::int64_t to_user = DecodeMailCntl(bytes).ToUser;
  FreeSlot(files, index, slot, bytes);
  // Counted after the slot is freed, so the deleted letter is no longer included.
  bool last = CountLetters(files, index, LetterFilter{to_user}) == 0;
  files.Close(index);
  if (!last) return std::nullopt;
  return to_user;
}

bool IsUserInLog(Files& files, int log_file, std::int64_t user, std::source_location where) {
  CallSite site(where);
  return user >= 1 && user <= RecordCount(files, log_file);
}

namespace {

void SetMailWaiting(Files& files, int log_file, std::int64_t user, std::int16_t value) {
  // Writing the flag of a user past the log's end would grow the log.
  if (!IsUserInLog(files, log_file, user)) return;
  // The whole user record is read, changed and written back, so the other fields keep the values
  // just read.
  UserRecord record = ReadUser(files, log_file, user);
  record.MailWaiting = value;
  WriteUser(files, log_file, user, record);
}

}  // namespace

void SetMailFlag(Files& files, int log_file, std::int64_t user, std::source_location where) {
  CallSite site(where);
  SetMailWaiting(files, log_file, user, 1);
}

// Joins neighbouring user numbers into one read and at most one write. Users 3, 4, 5, 9 with
// log_records 8 give one block for 3 to 5, and 9 is skipped. Unsorted or repeated numbers still
// work, only in smaller blocks. log_records must not exceed the log's real record count.
void SetMailFlags(Files& files, int log_file, std::span<const std::int64_t> users,
                  std::int64_t log_records, std::source_location where) {
  CallSite site(where);
  auto in_log = [&](std::int64_t user) { return user >= 1 && user <= log_records; };
  for (size_t i = 0; i < users.size();) {
    if (!in_log(users[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < users.size() && users[end] == users[end - 1] + 1 && in_log(users[end])) ++end;
    std::int64_t count = static_cast<std::int64_t>(end - i);
    std::string old_bytes = files.GetRecords(log_file, users[i], count);
    std::string new_bytes = old_bytes;
    for (std::int64_t k = 0; k < count; ++k) {
      // Both buffers share this offset: the record is decoded from the old bytes and replaced in
      // the new ones.
      size_t at = static_cast<size_t>(k * kUserRecordLength);
      UserRecord record =
          DecodeUserRecord(std::string_view(old_bytes).substr(at, kUserRecordLength));
      record.MailWaiting = 1;
      new_bytes.replace(at, kUserRecordLength, EncodeUserRecord(record));
    }
    // A record whose flag is set already is left alone.
    if (new_bytes != old_bytes) files.PutRecordsOver(log_file, users[i], new_bytes, old_bytes);
    i = end;
  }
}

void ClearMailFlag(Files& files, int log_file, std::int64_t user, std::source_location where) {
  CallSite site(where);
  SetMailWaiting(files, log_file, user, 0);
}

void ClearMailFlagIfNoLetter(Files& files, int log_file, std::int64_t user,
                             std::source_location where) {
  CallSite site(where);
  // Checked first so that a user without a log record does not cost a walk through the index.
  if (!IsUserInLog(files, log_file, user)) return;
  // The letter must already be freed when this is called, or it still counts and the flag stays
  // set.
  if (CountLetters(files, LetterFilter{user}) > 0) return;
  ClearMailFlag(files, log_file, user);
}

}  // namespace trov
