#pragma once
// User logs for the review tests: players, free slots, and the bytes of one
// record with named fields patched by hand at their offsets.

#include <cstdint>
#include <string>
#include <vector>

#include "data/hand_made_bytes.h"
#include "data/user_record.h"
#include "support/test_machine.h"

namespace trov::test {

// Offsets of the fields the review writes.
namespace offset {
inline constexpr size_t kStatus = 0;
inline constexpr size_t kMinutesRan = 51;
inline constexpr size_t kMovesLeft = 53;
inline constexpr size_t kPoints = 55;
inline constexpr size_t kCash = 59;
inline constexpr size_t kInventory = 71;
inline constexpr size_t kCloaked = 93;
}  // namespace offset

inline UserRecord Player(const std::string& name) {
  UserRecord user = NewUserRecord();
  user.UserName = Padded(name, 31);
  user.LastDate = "12-23-2026";
  user.LastTime = "10:00:00";
  return user;
}

inline UserRecord FreeSlot(const std::string& name = "Gone Away") {
  UserRecord user = Player(name);
  user.Status = 0;
  return user;
}

// The player of the expected screens: mail waiting, a teleport pending, in debt.
inline UserRecord Marla() {
  UserRecord user = Player("Marla Thistlewood");
  user.LastDate = "12-19-2026";
  user.LastTime = "09:14:52";
  user.MinutesRan = 34;
  user.MovesLeft = 120;
  user.Points = 15230;
  user.Cash = -5;
  user.TeleportLevel = 7;
  user.MailWaiting = 1;
  user.Cloaked = 0;
  user.Inventory = "11010000100000010001";
  user.Level = 12;
  user.Row = 4;
  user.Column = 8;
  user.InRoom = 1;
  return user;
}

inline std::string LogOf(const std::vector<UserRecord>& users) {
  std::string bytes;
  for (const UserRecord& user : users) bytes += EncodeUserRecord(user);
  return bytes;
}

// A log whose record k (from 1) is a player when `in_use[k - 1]`, else a free slot.
inline std::string LogWithPlayersAt(const std::vector<bool>& in_use) {
  std::vector<UserRecord> users;
  for (size_t k = 0; k < in_use.size(); ++k) {
    std::string name = "Player " + std::to_string(k + 1);
    users.push_back(in_use[k] ? Player(name) : FreeSlot(name));
  }
  return LogOf(users);
}

inline std::string RecordInFile(const TestMachine& tm, std::int64_t record) {
  return tm.ReadFile("Trov.Log").substr(static_cast<size_t>(record - 1) * 115, 115);
}

inline std::string Patched16(std::string bytes, size_t at, int value) {
  return bytes.replace(at, 2, Le16(value));
}

inline std::string Patched32(std::string bytes, size_t at, std::int64_t value) {
  return bytes.replace(at, 4, Le32(value));
}

inline std::string PatchedText(std::string bytes, size_t at, const std::string& text) {
  return bytes.replace(at, text.size(), text);
}

}  // namespace trov::test
