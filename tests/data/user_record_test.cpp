/*
 * Checks that a 115-byte user record and the UserRecord struct convert into each other without
 * loss. One table of 16-bit fields drives both directions: a record assembled by hand is decoded
 * and compared field by field, and a struct filled with the same values must encode to those same
 * bytes. Further tests cover random bytes, overlong text and input that ends early.
 */
#include "data/user_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/hand_made_bytes.h"

namespace trov {
namespace {

using test::Le16;
using test::Le32;
using test::RandomBytes;

// Text fields must pass through unchanged even when they hold zeros or other unprintable bytes, so
// that rewriting a record never alters fields the caller left alone.
TEST(UserRecordTest, EveryByteSurvivesDecodeAndEncode) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::string bytes = RandomBytes(kUserRecordLength, seed);
    ASSERT_EQ(EncodeUserRecord(DecodeUserRecord(bytes)), bytes) << "seed " << seed;
  }
}

// `field` returns a reference, so the same table entry serves to read a decoded value and to set
// one before encoding.
struct Int16Field {
  size_t offset;
  std::function<std::int16_t&(UserRecord&)> field;
  const char* name;
};

// The gaps in the offsets belong to the other fields: 2 to 50 holds the name, date and time, 55 to
// 62 the two 32-bit numbers and 71 to 90 the inventory. The array indexes count from 0, the
// printed names from 1.
const Int16Field kInt16Fields[] = {
    {0, [](UserRecord& r) -> std::int16_t& { return r.Status; }, "Status"},
    {51, [](UserRecord& r) -> std::int16_t& { return r.MinutesRan; }, "MinutesRan"},
    {53, [](UserRecord& r) -> std::int16_t& { return r.MovesLeft; }, "MovesLeft"},
    {63, [](UserRecord& r) -> std::int16_t& { return r.Level; }, "Level"},
    {65, [](UserRecord& r) -> std::int16_t& { return r.Row; }, "Row"},
    {67, [](UserRecord& r) -> std::int16_t& { return r.Column; }, "Column"},
    {69, [](UserRecord& r) -> std::int16_t& { return r.InRoom; }, "InRoom"},
    {91, [](UserRecord& r) -> std::int16_t& { return r.MailWaiting; }, "MailWaiting"},
    {93, [](UserRecord& r) -> std::int16_t& { return r.Cloaked; }, "Cloaked"},
    {95, [](UserRecord& r) -> std::int16_t& { return r.GameWord[0]; }, "GameWord1"},
    {97, [](UserRecord& r) -> std::int16_t& { return r.GameWord[1]; }, "GameWord2"},
    {99, [](UserRecord& r) -> std::int16_t& { return r.GameWord[2]; }, "GameWord3"},
    {101, [](UserRecord& r) -> std::int16_t& { return r.GameWord[3]; }, "GameWord4"},
    {103, [](UserRecord& r) -> std::int16_t& { return r.GameWord[4]; }, "GameWord5"},
    {105, [](UserRecord& r) -> std::int16_t& { return r.GameWord[5]; }, "GameWord6"},
    {107, [](UserRecord& r) -> std::int16_t& { return r.LevelWord[0]; }, "LevelWord1"},
    {109, [](UserRecord& r) -> std::int16_t& { return r.LevelWord[1]; }, "LevelWord2"},
    {111, [](UserRecord& r) -> std::int16_t& { return r.LevelWord[2]; }, "LevelWord3"},
    {113, [](UserRecord& r) -> std::int16_t& { return r.TeleportLevel; }, "TeleportLevel"},
};

// Every 16-bit field gets a distinct value (some negative), so a field read
// from a neighbour's offset or with its bytes swapped shows.
std::int16_t ValueFor(size_t offset) {
  // Offset 51 gives 5107; offset 53 leaves remainder 1 and gives -5307. The largest offset, 113,
  // gives -11307, still within 16 bits.
  int value = static_cast<int>(offset) * 100 + 7;
  return static_cast<std::int16_t>(offset % 4 == 1 ? -value : value);
}

// Built without the encoder, so an offset that is wrong in both directions cannot cancel itself
// out. The fields cover all 115 bytes.
std::string HandMadeRecord() {
  std::string b(kUserRecordLength, '\0');
  for (const Int16Field& f : kInt16Fields) b.replace(f.offset, 2, Le16(ValueFor(f.offset)));
  b.replace(2, 31, test::Padded("Grimble the Bold", 31));
  b.replace(33, 10, "07-04-2025");
  b.replace(43, 8, "23:59:58");
  b.replace(55, 4, Le32(0x12345678));
  b.replace(59, 4, Le32(-2));
  b.replace(71, 20, "10100000000000000001");
  return b;
}

TEST(UserRecordTest, FieldsAreReadAtTheirOffsets) {
  UserRecord r = DecodeUserRecord(HandMadeRecord());
  for (const Int16Field& f : kInt16Fields) {
    EXPECT_EQ(f.field(r), ValueFor(f.offset)) << f.name << " at " << f.offset;
  }
  EXPECT_EQ(r.UserName, test::Padded("Grimble the Bold", 31));
  EXPECT_EQ(r.LastDate, "07-04-2025");
  EXPECT_EQ(r.LastTime, "23:59:58");
  EXPECT_EQ(r.Points, 0x12345678);
  EXPECT_EQ(r.Cash, -2);
  EXPECT_EQ(r.Inventory, "10100000000000000001");
}

// Starts from a default record and sets every field, so the comparison covers the whole record.
TEST(UserRecordTest, FieldsAreWrittenAtTheirOffsets) {
  UserRecord r;
  for (const Int16Field& f : kInt16Fields) f.field(r) = ValueFor(f.offset);
  r.UserName = "Grimble the Bold";  // short: blank-filled to 31
  r.LastDate = "07-04-2025";
  r.LastTime = "23:59:58";
  r.Points = 0x12345678;
  r.Cash = -2;
  r.Inventory = "10100000000000000001";
  EXPECT_EQ(EncodeUserRecord(r), HandMadeRecord());
}

// Without the cut, the eight extra characters would overwrite the start of LastDate at byte 33.
TEST(UserRecordTest, TextLongerThanItsFieldIsCut) {
  UserRecord r = DecodeUserRecord(HandMadeRecord());
  r.UserName = std::string(31, 'N') + "overflow";
  std::string bytes = EncodeUserRecord(r);
  ASSERT_EQ(bytes.size(), 115u);
  EXPECT_EQ(bytes.substr(2, 31), std::string(31, 'N'));
  EXPECT_EQ(bytes.substr(33, 10), "07-04-2025");
}

// The input is seven bytes long. The rest of the name reads as zero bytes, not as the blanks that
// encoding would fill in.
TEST(UserRecordTest, ShortInputReadsAsZerosPastItsEnd) {
  UserRecord r = DecodeUserRecord(Le16(1) + "SYSOP");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.UserName, std::string("SYSOP") + std::string(26, '\0'));
  EXPECT_EQ(r.TeleportLevel, 0);
}

}  // namespace
}  // namespace trov
