#pragma once
// The players a score bulletin ranks: Status 1, the sysop's record left out,
// by points (most first), then by name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/user_record.h"

namespace trov {

inline constexpr int kDefaultBulletinTop = 10;
inline constexpr int kMostBulletinTop = 100;

struct ScoreRow {
  int rank = 0;      // equal points, equal rank: 1, 2, 2, 4
  std::string name;  // code page 437, trailing blanks removed
  std::int16_t level = 0;
  std::int32_t points = 0;
  std::int32_t cash = 0;
  std::string last_date;  // as stored
};

struct ScoreBoard {
  std::string bbs_name;  // line 1 of Trov.CFG, code page 437
  std::string date;      // today, mm-dd-yyyy
  std::vector<ScoreRow> rows;
};

// The `top` best of `records` (the log's records 1, 2, ... in order).
std::vector<ScoreRow> TopPlayers(const std::vector<UserRecord>& records, int top);
// The same straight from the bytes of Trov.Log, a short rest dropped: only
// the ranked records are decoded.
std::vector<ScoreRow> TopPlayersOfLog(std::string_view log, int top);

}  // namespace trov
