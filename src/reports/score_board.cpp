/*
 * Ranks players in two steps: gather a light Entry for each one who qualifies, then sort out the
 * best and build full rows for those. TopPlayers gathers from decoded records and TopPlayersOfLog
 * from raw bytes; both hand Ranked a function that turns a record index into a row, so order and
 * ranks come from one place. The entries' names are views into the caller's data, which must stay
 * unchanged until the rows are built.
 */
#include "reports/score_board.h"

#include <algorithm>
#include <cctype>

#include "data/record_bytes.h"

namespace trov {
namespace {

// The sign-on's test for the sysop's own record.
bool IsSysop(const UserRecord& user) { return Trim(user.UserName) == "SYSOP"; }

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // toupper is undefined for negative values, which code page 437 letters would be in a signed
    // char.
    int x = std::toupper(static_cast<unsigned char>(a[i]));
    int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name begins the other, the shorter comes first: "Ann" before "Anna".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A player as far as the ranking needs: the rest is read for the ranked only.
struct Entry {
  std::int32_t points = 0;
  std::string_view name;  // trailing blanks removed
  // The index counted from 0, which finds the record again after sorting has moved the entries.
  size_t record = 0;
};

bool Before(const Entry& a, const Entry& b) {
  if (a.points != b.points) return a.points > b.points;
  int names = CompareIgnoringCase(a.name, b.name);
  if (names != 0) return names < 0;
  // Then by bytes and by record number, so players of one name always come in one order.
  if (a.name != b.name) return a.name < b.name;
  return a.record < b.record;
}

template <typename Row>
std::vector<ScoreRow> Ranked(std::vector<Entry>& entries, int top, Row&& row_of) {
  // A negative `top` counts as 0, and one larger than the number of players is cut to it, so the
  // sort's middle stays in range.
  size_t wanted = std::min(entries.size(), static_cast<size_t>(std::max(top, 0)));
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(wanted),
                    entries.end(), Before);
  std::vector<ScoreRow> rows;
  for (size_t i = 0; i < wanted; ++i) {
    ScoreRow row = row_of(entries[i].record);
    row.rank =
        i > 0 && row.points == rows.back().points ? rows.back().rank : static_cast<int>(i) + 1;
    rows.push_back(std::move(row));
  }
  return rows;
}

ScoreRow RowOf(const UserRecord& user) {
  // Rank 0 is a placeholder that Ranked overwrites.
  return {0, TrimRight(user.UserName), user.Level, user.Points, user.Cash, user.LastDate};
}

}  // namespace

std::vector<ScoreRow> TopPlayers(const std::vector<UserRecord>& records, int top) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < records.size(); ++i) {
    const UserRecord& user = records[i];
    if (user.Status != 1 || IsSysop(user)) continue;
    entries.push_back({user.Points, WithoutTrailingBlanks(user.UserName), i});
  }
  return Ranked(entries, top, [&](size_t i) { return RowOf(records[i]); });
}

std::vector<ScoreRow> TopPlayersOfLog(std::string_view log, int top) {
  // Byte positions inside a raw record, which must match the layout DecodeUserRecord reads: a name
  // in bytes 2 to 32 and the points from byte 55. If they drifted apart, players would be sorted
  // by one value and shown with another.
  constexpr size_t kNameAt = 2, kNameWidth = 31, kPointsAt = 55;
  std::vector<Entry> entries;
  const size_t records = log.size() / kUserRecordLength;
  entries.reserve(records);
  for (size_t i = 0; i < records; ++i) {
    std::string_view record = log.substr(i * kUserRecordLength, kUserRecordLength);
    if (ReadInt16(record, 0) != 1) continue;
    std::string_view name = WithoutTrailingBlanks(record.substr(kNameAt, kNameWidth));
    // The same exclusion as IsSysop, made on the raw name so that no record is decoded for it.
    if (Trim(name) == "SYSOP") continue;
    entries.push_back({ReadInt32(record, kPointsAt), name, i});
  }
  return Ranked(entries, top, [&](size_t i) {
    return RowOf(DecodeUserRecord(log.substr(i * kUserRecordLength, kUserRecordLength)));
  });
}

}  // namespace trov
