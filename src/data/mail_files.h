#pragma once
// The mail index MailCntl.dat (118-byte letter slots) and the mail text
// Mail.dat (57-byte lines): the letter in slot k owns lines 7k-6 to 7k.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

inline constexpr int kMailCntlRecordLength = 118;
inline constexpr int kMailLineRecordLength = 57;
inline constexpr int kLinesPerLetter = 7;
// Slot k's last line, 7k, must fit a 16-bit field: 4,681 slots at most, and
// the two files no longer than those slots need.
inline constexpr std::int64_t kMaxLetterSlots = 32767 / kLinesPerLetter;
inline constexpr std::int64_t kMaxMailIndexBytes = kMaxLetterSlots * kMailCntlRecordLength;
inline constexpr std::int64_t kMaxMailTextBytes =
    kMaxLetterSlots * kLinesPerLetter * kMailLineRecordLength;
inline constexpr std::string_view kMailIndexName = "MailCntl.dat";
inline constexpr std::string_view kMailTextName = "Mail.dat";
// The last slot whose line numbers fit the 16-bit FirstLine and LastLine.
inline constexpr std::int64_t kMostLetters = 32767 / kLinesPerLetter;
// The largest user number FromUser and ToUser hold.
inline constexpr std::int64_t kLargestUserNumber = 32767;

struct MailCntlRecord {
  std::int16_t InUse = 0;
  std::int16_t FromUser = 0;
  std::int16_t ToUser = 0;
  std::string FromName = std::string(31, ' ');
  std::string ToName = std::string(31, ' ');
  std::string SentDate = std::string(10, ' ');
  std::string Topic = std::string(30, ' ');
  std::int16_t Word108 = 0;
  std::int16_t Word110 = 0;
  std::int16_t Word112 = 0;
  std::int16_t FirstLine = 0;
  std::int16_t LastLine = 0;
};

struct MailLineRecord {
  std::int16_t InUse = 0;
  std::string Text = std::string(55, ' ');
};

MailCntlRecord DecodeMailCntl(std::string_view bytes);
std::string EncodeMailCntl(const MailCntlRecord& record);
MailLineRecord DecodeMailLine(std::string_view bytes);
std::string EncodeMailLine(const MailLineRecord& record);

// The first and last line record of slot k; error 6 when they do not fit
// the index's 16-bit fields.
std::int16_t FirstLineOfSlot(std::int64_t slot);
std::int16_t LastLineOfSlot(std::int64_t slot);

// A slot holds a letter only while its InUse is 1; any other value is free.
bool IsLetterInUse(const MailCntlRecord& record);
bool IsLetterInUse(std::string_view record_bytes);

// Which letters a count or search takes: every letter, or those to one user.
struct LetterFilter {
  std::optional<std::int64_t> to_user;
  bool Passes(const MailCntlRecord& record) const;
  bool Passes(std::string_view record_bytes) const;
};

// Either file larger than its maximum above is error 75.
int OpenMailIndex(Files& files, std::string_view dos_name = kMailIndexName,
                  std::source_location where = std::source_location::current());
int OpenMailText(Files& files, std::string_view dos_name = kMailTextName,
                 std::source_location where = std::source_location::current());
std::int64_t MailRecordCount(Files& files, int file,
                             std::source_location where = std::source_location::current());

// Index records taken by one read when a scan passes many of them; a scan
// starts with a few and doubles them, as most searches stop early.
inline constexpr std::int64_t kIndexRecordsPerRead = 256;
inline constexpr std::int64_t kIndexRecordsFirstRead = 8;

// Calls visit(slot, record_bytes) for slots `from` to `to` of the open index,
// many records per read, until visit returns false.
template <typename Visit>
void WalkIndex(Files& files, int index, std::int64_t from, std::int64_t to, Visit&& visit) {
  std::int64_t per_read = kIndexRecordsFirstRead;
  for (std::int64_t first = std::max<std::int64_t>(from, 1); first <= to;
       first += per_read, per_read = std::min(2 * per_read, kIndexRecordsPerRead)) {
    std::int64_t count = std::min(per_read, to - first + 1);
    std::string block = files.GetRecords(index, first, count);
    for (std::int64_t k = 0; k < count; ++k) {
      std::string_view bytes(block.data() + k * kMailCntlRecordLength, kMailCntlRecordLength);
      if (!visit(first + k, bytes)) return;
    }
  }
}

// Letters in use that pass the filter.
std::int64_t CountLetters(Files& files, const LetterFilter& filter,
                          std::source_location where = std::source_location::current());
std::int64_t CountLetters(Files& files, int index, const LetterFilter& filter,
                          std::source_location where = std::source_location::current());
// The slot of the n-th letter in use that passes the filter, 0 when there is none.
std::int64_t FindLetter(Files& files, std::int64_t n, const LetterFilter& filter,
                        std::source_location where = std::source_location::current());
// The first free slot, or one past the last. A caller that knows the slots
// below `first_candidate` to be in use lets the search start there.
std::int64_t AllocateSlot(Files& files, std::int64_t first_candidate = 1,
                          std::source_location where = std::source_location::current());
// The same through an open index.
std::int64_t AllocateSlot(Files& files, int index, std::int64_t first_candidate,
                          std::source_location where = std::source_location::current());
// The `count` slots that as many AllocateSlot calls give when each slot is
// filled before the next is sought, each search from one past the last: the
// free ones from `first_candidate` on, then those past the end, ascending.
std::vector<std::int64_t> AllocateSlots(
    Files& files, int index, std::int64_t first_candidate, std::int64_t count,
    std::source_location where = std::source_location::current());

struct Letter {
  std::int64_t from_user = 0;
  std::int64_t to_user = 0;
  std::string from_name;
  std::string to_name;
  std::string sent_date;
  std::string topic;  // stored with its blanks trimmed
  std::array<std::string, kLinesPerLetter> lines;
};

// The seven lines, flushed to the disk, then the index record. Nothing is written when the slot's
// line numbers or the users do not fit their fields.
void WriteLetter(Files& files, std::int64_t slot, const Letter& letter,
                 std::source_location where = std::source_location::current());
// The same through the open index and text, which stay open.
void WriteLetter(Files& files, int index, int text, std::int64_t slot, const Letter& letter,
                 std::source_location where = std::source_location::current());
// Letters for consecutive slots, their lines and index records laid end to
// end: slot k's lines follow slot k-1's, so a run is one write of each.
struct LetterRun {
  std::int64_t first_slot = 1;
  std::int64_t letters = 0;
  std::string lines;
  std::string index_records;
  std::int64_t NextSlot() const { return first_slot + letters; }
};
// Adds the letter in the run's next slot; error 6, the run left as it was,
// when that slot's line numbers or the users do not fit their fields.
void AddToRun(LetterRun& run, const Letter& letter,
              std::source_location where = std::source_location::current());
// Every line of the run in one write, flushed to the disk, then every index
// record in one write: a stop or a power cut in between leaves the run's
// slots as they were (free).
void WriteLetterRun(Files& files, int index, int text, const LetterRun& run,
                    std::source_location where = std::source_location::current());
// The same for several runs with one flush: every run's lines, then every
// run's index records.
void WriteLetterRuns(Files& files, int index, int text, std::span<const LetterRun> runs,
                     std::source_location where = std::source_location::current());
MailCntlRecord ReadMailCntl(Files& files, std::int64_t slot,
                            std::source_location where = std::source_location::current());
// The texts of line records FirstLine to LastLine, at most `most_lines` of
// them; a number Mail.dat holds no whole record under gives "" in its place.
std::vector<std::string> ReadLetterLines(
    Files& files, const MailCntlRecord& index, int most_lines,
    std::source_location where = std::source_location::current());
// Marks the slot of the open index free; `record_bytes`, the slot as read,
// keep every other byte. Its lines stay until the slot is used again.
void FreeSlot(Files& files, int index, std::int64_t slot, const std::string& record_bytes,
              std::source_location where = std::source_location::current());
// Frees the slot. Returns the addressee when that was the last letter to
// them, whose MailWaiting is then for the caller to clear.
std::optional<std::int64_t> DeleteLetter(
    Files& files, std::int64_t slot, std::source_location where = std::source_location::current());

// A letter from the game may name a user the log does not hold (0, negative,
// past its end). Such a user has no MailWaiting: the calls below leave them be.
bool IsUserInLog(Files& files, int log_file, std::int64_t user,
                 std::source_location where = std::source_location::current());
// The user's MailWaiting through the open user log.
void SetMailFlag(Files& files, int log_file, std::int64_t user,
                 std::source_location where = std::source_location::current());
// MailWaiting 1 for each of `users` (ascending) through the open user log,
// whose first `log_records` records the caller knows to be there; others are
// left be. Each run of consecutive records is read just before it is written
// in one write: the game may have changed a record since the caller saw it.
void SetMailFlags(Files& files, int log_file, std::span<const std::int64_t> users,
                  std::int64_t log_records,
                  std::source_location where = std::source_location::current());
void ClearMailFlag(Files& files, int log_file, std::int64_t user,
                   std::source_location where = std::source_location::current());
// MailWaiting back to 0 when no letter to the user is left.
void ClearMailFlagIfNoLetter(Files& files, int log_file, std::int64_t user,
                             std::source_location where = std::source_location::current());

}  // namespace trov
