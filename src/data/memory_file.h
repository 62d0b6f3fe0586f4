#pragma once
// A player's memory file TrovData\GameN.DAT: 80-byte records, the player's
// copy of the level in records 1 to 21 and the remembered map in 22 to 42.
// Only the 65 cells of a record are the utility's; bytes 66 to 80 are the
// game's and are kept as they are.

#include <cstdint>
#include <source_location>
#include <string>

#include "data/level_file.h"
#include "platform/files/files.h"

namespace trov {

inline constexpr int kMemoryRecordLength = 80;
inline constexpr int kLevelCopyFirstRecord = 1;  // LevelCopy rows 1 to 21
inline constexpr int kSeenMapFirstRecord = 22;   // SeenMap rows 1 to 21
inline constexpr char kMemoryFolderName[] = "TrovData";
inline constexpr char kMemoryFilePattern[] = "TrovData\\Game*.dat";
// The game may keep records of its own after record 42; none of its files
// holds more records than a 16-bit record number reaches.
inline constexpr std::int64_t kMaxMemoryRecords = 32767;
inline constexpr std::int64_t kMaxMemoryFileBytes = kMaxMemoryRecords * kMemoryRecordLength;

// The spellings the routines use; all name one file.
enum class MemoryNameForm {
  kPlayerView,  // TrovData\Game12.DAT
  kTeleport,    // TrovData\Game12.Dat
  kZap,         // TrovData\Game12.dat
};
std::string MemoryFileName(std::int64_t user_number, MemoryNameForm form);
// The user number of a memory file's name in TrovData, spelt as the program
// spells it in any letter case ("Game12.dat"), or 0.
std::int64_t MemoryFileUser(std::string_view name);

// Opens a memory file for random access under the next free number; one
// larger than kMaxMemoryFileBytes is error 75.
int OpenMemoryFile(Files& files, std::string_view dos_name,
                   std::source_location where = std::source_location::current());
// The 65 cells of record `record` of an open memory file.
std::string ReadMemoryCells(Files& files, int memory_file, int record,
                            std::source_location where = std::source_location::current());
// Replaces the 65 cells of a record, keeping its other bytes.
void WriteMemoryCells(Files& files, int memory_file, int record, const std::string& cells,
                      std::source_location where = std::source_location::current());

// A memory file's bytes with the cells of records 1 to 42 taken from the
// level copy and the remembered map (each row's first 65 characters); every
// other byte of `old_bytes` stays, and a shorter file grows with zeros.
std::string MemoryFileBytes(std::string old_bytes, const LevelGrid& level_copy,
                            const LevelGrid& seen_map);
// Rebuilds the two layers of a memory file (made when missing) and puts the
// result in the file's place whole, so the file is the old one or the new
// one at every moment.
void ReplaceMemoryLayers(Files& files, std::string_view dos_name, const LevelGrid& level_copy,
                         const LevelGrid& seen_map,
                         std::source_location where = std::source_location::current());

}  // namespace trov
