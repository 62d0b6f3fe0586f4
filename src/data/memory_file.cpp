/*
 * Turns user numbers into memory file names and back, and reads and replaces the cells in those
 * files' fixed-length records. Single records go through a number from OpenMemoryFile, and a write
 * reads the record first so that the bytes after the cells survive. Replacing both layers gathers
 * the old bytes, patches them in memory and hands the result to ReplaceFileWhole.
 */
#include "data/memory_file.h"

#include <cctype>

#include <algorithm>

#include "data/level_file.h"
#include "data/record_bytes.h"
#include "platform/failure.h"
#include "platform/files/whole_file.h"

namespace trov {

std::int64_t MemoryFileUser(std::string_view name) {
  std::string lower;
  // tolower is undefined for a negative char, so each byte goes through unsigned char first.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() < 9 || lower.compare(0, 4, "game") != 0 ||
      lower.compare(lower.size() - 4, 4, ".dat") != 0) {
    return 0;
  }
  // "game" and ".dat" take 8 characters: "game12.dat" has 10, which leaves the 2 of "12".
  std::string digits = lower.substr(4, lower.size() - 8);
  // Nine digits at most keep stoll in range. Refusing a leading zero leaves one number form per
  // user: Game012.dat and Game0.dat both give 0.
  if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoll(digits);
}

std::string MemoryFileName(std::int64_t user_number, MemoryNameForm form) {
  std::string base = "TrovData\\Game" + std::to_string(user_number);
  switch (form) {
    case MemoryNameForm::kPlayerView:
      return base + ".DAT";
    case MemoryNameForm::kTeleport:
      return base + ".Dat";
    case MemoryNameForm::kZap:
      return base + ".dat";
  }
  return base;
}

int OpenMemoryFile(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  int memory_file = files.OpenRandomFree(dos_name, kMemoryRecordLength);
  files.LimitSize(memory_file, kMaxMemoryFileBytes);
  return memory_file;
}

std::string ReadMemoryCells(Files& files, int memory_file, int record, std::source_location where) {
  CallSite site(where);
  return files.Get(memory_file, record).substr(0, kGridColumns);
}

void WriteMemoryCells(Files& files, int memory_file, int record, const std::string& cells,
                      std::source_location where) {
  CallSite site(where);
  std::string bytes = files.Get(memory_file, record);
  bytes.replace(0, kGridColumns, FixedWidth(cells, kGridColumns));
  files.Put(memory_file, record, bytes);
}

std::string MemoryFileBytes(std::string old_bytes, const LevelGrid& level_copy,
                            const LevelGrid& seen_map) {
  constexpr size_t kLayersEnd =
      static_cast<size_t>(kSeenMapFirstRecord + kGridRows - 1) * kMemoryRecordLength;
  if (old_bytes.size() < kLayersEnd) old_bytes.resize(kLayersEnd, '\0');
  for (int k = 1; k <= kGridRows; ++k) {
    const size_t row = static_cast<size_t>(k - 1);
    // Row k lies in record first + k - 1, and record r starts at (r - 1) * 80, hence the k - 2.
    // Row 1 of the level copy is at byte 0, row 1 of the seen map at 21 * 80 = 1,680.
    old_bytes.replace(static_cast<size_t>(kLevelCopyFirstRecord + k - 2) * kMemoryRecordLength,
                      kGridColumns, FixedWidth(level_copy[row], kGridColumns));
    old_bytes.replace(static_cast<size_t>(kSeenMapFirstRecord + k - 2) * kMemoryRecordLength,
                      kGridColumns,
                      FixedWidth(seen_map[row].substr(0, kGridColumns), kGridColumns));
  }
  return old_bytes;
}

void ReplaceMemoryLayers(Files& files, std::string_view dos_name, const LevelGrid& level_copy,
                         const LevelGrid& seen_map, std::source_location where) {
  CallSite site(where);
  std::string old_bytes;
  if (files.Exists(dos_name)) {
    int memory_file = OpenMemoryFile(files, dos_name);
    std::int64_t length = files.Lof(memory_file);
    // Rounds up so that a partial last record is read too: 3,400 bytes give 43 records.
    std::int64_t records = (length + kMemoryRecordLength - 1) / kMemoryRecordLength;
    old_bytes = files.GetRecords(memory_file, 1, records);
    // Back to the file's own length, so that the rounding up adds no bytes to the rebuilt file.
    old_bytes.resize(static_cast<size_t>(length));
    files.Close(memory_file);
  }
  ReplaceFileWhole(files, dos_name, MemoryFileBytes(std::move(old_bytes), level_copy, seen_map));
}

}  // namespace trov
