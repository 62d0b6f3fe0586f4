/*
 * Converts user records between their fixed byte layout and UserRecord, and supplies the starting
 * values of a new player. Decoding and encoding use the same offsets, so a field that moves must
 * move in both. The fields cover the record without gaps, so a decoded record encodes back to the
 * same bytes.
 */
#include "data/user_record.h"

#include "data/record_bytes.h"

namespace trov {

UserRecord DecodeUserRecord(std::string_view b) {
  // A short input is zero-filled first, so the fixed offsets below stay inside the buffer and
  // absent numbers read as 0.
  std::string bytes = WholeRecord(b, kUserRecordLength);
  UserRecord r;
  r.Status = ReadInt16(bytes, 0);
  r.UserName = ReadText(bytes, 2, 31);
  r.LastDate = ReadText(bytes, 33, 10);
  r.LastTime = ReadText(bytes, 43, 8);
  r.MinutesRan = ReadInt16(bytes, 51);
  r.MovesLeft = ReadInt16(bytes, 53);
  r.Points = ReadInt32(bytes, 55);
  r.Cash = ReadInt32(bytes, 59);
  r.Level = ReadInt16(bytes, 63);
  r.Row = ReadInt16(bytes, 65);
  r.Column = ReadInt16(bytes, 67);
  r.InRoom = ReadInt16(bytes, 69);
  r.Inventory = ReadText(bytes, 71, 20);
  r.MailWaiting = ReadInt16(bytes, 91);
  r.Cloaked = ReadInt16(bytes, 93);
  // Six words fill bytes 95 to 106 and the three after them 107 to 112, which leaves 113 for
  // TeleportLevel.
  for (size_t i = 0; i < 6; ++i) r.GameWord[i] = ReadInt16(bytes, 95 + 2 * i);
  for (size_t i = 0; i < 3; ++i) r.LevelWord[i] = ReadInt16(bytes, 107 + 2 * i);
  r.TeleportLevel = ReadInt16(bytes, 113);
  return r;
}

std::string EncodeUserRecord(const UserRecord& r) {
  std::string b(kUserRecordLength, '\0');
  WriteInt16(b, 0, r.Status);
  WriteText(b, 2, 31, r.UserName);
  WriteText(b, 33, 10, r.LastDate);
  WriteText(b, 43, 8, r.LastTime);
  WriteInt16(b, 51, r.MinutesRan);
  WriteInt16(b, 53, r.MovesLeft);
  WriteInt32(b, 55, r.Points);
  WriteInt32(b, 59, r.Cash);
  WriteInt16(b, 63, r.Level);
  WriteInt16(b, 65, r.Row);
  WriteInt16(b, 67, r.Column);
  WriteInt16(b, 69, r.InRoom);
  WriteText(b, 71, 20, r.Inventory);
  WriteInt16(b, 91, r.MailWaiting);
  WriteInt16(b, 93, r.Cloaked);
  for (size_t i = 0; i < 6; ++i) WriteInt16(b, 95 + 2 * i, r.GameWord[i]);
  for (size_t i = 0; i < 3; ++i) WriteInt16(b, 107 + 2 * i, r.LevelWord[i]);
  WriteInt16(b, 113, r.TeleportLevel);
  return b;
}

// The name and the last date and time keep UserRecord's defaults, for the caller to fill in.
UserRecord NewUserRecord() {
  UserRecord r;
  r.Status = 1;
  r.MovesLeft = 500;
  r.Points = 0;
  r.Cash = 1000;
  r.Level = 7;
  r.Row = 10;
  r.Column = 45;
  r.InRoom = 1;
  // Twenty '0' characters, not zero bytes, fill the field's full width, so encoding adds no
  // blanks.
  r.Inventory = std::string(20, '0');
  r.MailWaiting = 0;
  r.GameWord = {0, 5, 6, 7, 2, 3};
  r.LevelWord = {1, 0, 0};
  r.TeleportLevel = 7;
  return r;
}

}  // namespace trov
