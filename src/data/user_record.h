#pragma once
// One player's record of Trov.Log: 115 bytes, little-endian, blank-filled text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

inline constexpr int kUserRecordLength = 115;
inline constexpr std::string_view kUserLogName = "Trov.Log";
// A user number is a 16-bit field of the mail index and of SysopNumber. A
// piece of up to 57 bytes after the last record is no record, even to the
// sign-on, which rounds the count.
inline constexpr std::int64_t kMaxUserRecords = 32767;
inline constexpr std::int64_t kMaxUserLogBytes =
    kMaxUserRecords * kUserRecordLength + kUserRecordLength / 2;

struct UserRecord {
  std::int16_t Status = 0;
  std::string UserName = std::string(31, ' ');
  std::string LastDate = std::string(10, ' ');
  std::string LastTime = std::string(8, ' ');
  std::int16_t MinutesRan = 0;
  std::int16_t MovesLeft = 0;
  std::int32_t Points = 0;
  std::int32_t Cash = 0;
  std::int16_t Level = 0;
  std::int16_t Row = 0;
  std::int16_t Column = 0;
  std::int16_t InRoom = 0;
  std::string Inventory = std::string(20, ' ');
  std::int16_t MailWaiting = 0;
  std::int16_t Cloaked = 0;
  std::array<std::int16_t, 6> GameWord{};   // GameWord1 to GameWord6
  std::array<std::int16_t, 3> LevelWord{};  // LevelWord1 to LevelWord3
  std::int16_t TeleportLevel = 0;
};

UserRecord DecodeUserRecord(std::string_view bytes);
std::string EncodeUserRecord(const UserRecord& record);

// The record the utility creates for the sysop, before it is stamped.
UserRecord NewUserRecord();

}  // namespace trov
