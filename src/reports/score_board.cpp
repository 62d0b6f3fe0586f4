#include "reports/score_board.h"

#include <algorithm>
#include <cctype>

#include "data/record_bytes.h"

namespace trov {
namespace {

// The sign-on's test for the sysop's own record.
bool IsSysop(const UserRecord& user) { return Trim(user.UserName) == "SYSOP"; }

int CompareIgnoringCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::toupper(static_cast<unsigned char>(a[i]));
    int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

struct Entry {
  ScoreRow row;
  size_t record = 0;
};

}  // namespace

std::vector<ScoreRow> TopPlayers(const std::vector<UserRecord>& records, int top) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < records.size(); ++i) {
    const UserRecord& user = records[i];
    if (user.Status != 1 || IsSysop(user)) continue;
    entries.push_back({{0, TrimRight(user.UserName), user.Level, user.Points, user.Cash,
                        user.LastDate},
                       i});
  }
  // The record number last, so two players of one name always come in one order.
  auto before = [](const Entry& a, const Entry& b) {
    if (a.row.points != b.row.points) return a.row.points > b.row.points;
    int names = CompareIgnoringCase(a.row.name, b.row.name);
    if (names != 0) return names < 0;
    if (a.row.name != b.row.name) return a.row.name < b.row.name;
    return a.record < b.record;
  };
  size_t wanted = std::min(entries.size(), static_cast<size_t>(std::max(top, 0)));
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(wanted),
                    entries.end(), before);
  std::vector<ScoreRow> rows;
  for (size_t i = 0; i < wanted; ++i) {
    ScoreRow row = entries[i].row;
    row.rank = i > 0 && row.points == rows.back().points ? rows.back().rank
                                                          : static_cast<int>(i) + 1;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace trov
