#include "reports/game_export.h"

#include <optional>

#include "data/item_names.h"
#include "data/record_bytes.h"
#include "platform/cp437.h"
#include "platform/folder_files.h"

namespace trov {
namespace {

std::string Text(std::string_view cp437) { return Cp437ToUtf8(TrimRight(cp437)); }

template <typename Record>
std::vector<Record> Decode(const std::optional<std::string>& bytes, size_t length,
                           Record (*decode)(std::string_view)) {
  std::vector<Record> records;
  if (!bytes) return records;
  for (size_t at = 0; at + length <= bytes->size(); at += length) {
    records.push_back(decode(std::string_view(*bytes).substr(at, length)));
  }
  return records;
}

// The letter's line records FirstLine to LastLine, at most seven, as the
// readers take them; a number Mail.dat holds no whole record under, and a
// range of fewer than seven, give "" for the rest, so CSV rows stay square.
std::vector<std::string> LetterLines(const MailCntlRecord& letter, std::string_view mail_text) {
  std::vector<std::string> lines;
  const std::int64_t records = static_cast<std::int64_t>(mail_text.size()) / kMailLineRecordLength;
  for (std::int64_t n = letter.FirstLine; n <= letter.LastLine && lines.size() < kLinesPerLetter;
       ++n) {
    if (n < 1 || n > records) {
      lines.emplace_back();
      continue;
    }
    MailLineRecord line = DecodeMailLine(mail_text.substr((n - 1) * kMailLineRecordLength,
                                                          kMailLineRecordLength));
    lines.push_back(Text(line.Text));
  }
  lines.resize(kLinesPerLetter);
  return lines;
}

}  // namespace

ExportRow PlayerRow(std::int64_t number, const UserRecord& user) {
  TextList inventory{{}, "", Cp437ToUtf8(user.Inventory)};
  for (size_t k = 0; k < ItemNames.size() && k < user.Inventory.size(); ++k) {
    if (user.Inventory[k] == '1') inventory.items.emplace_back(ItemNames[k]);
  }
  NumberList game_words{{}, "gameWord"};
  for (std::int16_t word : user.GameWord) game_words.items.push_back(word);
  NumberList level_words{{}, "levelWord"};
  for (std::int16_t word : user.LevelWord) level_words.items.push_back(word);
  return {
      {"number", number},
      {"status", std::int64_t{user.Status}},
      {"name", Text(user.UserName)},
      {"lastDate", IsoDate(user.LastDate)},
      {"lastTime", Text(user.LastTime)},
      {"minutesRan", std::int64_t{user.MinutesRan}},
      {"movesLeft", std::int64_t{user.MovesLeft}},
      {"points", std::int64_t{user.Points}},
      {"cash", std::int64_t{user.Cash}},
      {"level", std::int64_t{user.Level}},
      {"row", std::int64_t{user.Row}},
      {"column", std::int64_t{user.Column}},
      {"inRoom", std::int64_t{user.InRoom}},
      {"inventory", inventory},
      {"mailWaiting", std::int64_t{user.MailWaiting}},
      {"cloaked", std::int64_t{user.Cloaked}},
      {"teleportLevel", std::int64_t{user.TeleportLevel}},
      {"gameWords", game_words},
      {"levelWords", level_words},
  };
}

std::vector<ExportRow> PlayerRows(const std::vector<UserRecord>& records, bool all) {
  std::vector<ExportRow> rows;
  for (size_t i = 0; i < records.size(); ++i) {
    if (all || records[i].Status == 1) {
      rows.push_back(PlayerRow(static_cast<std::int64_t>(i) + 1, records[i]));
    }
  }
  return rows;
}

ExportRow LetterRow(std::int64_t slot, const MailCntlRecord& letter, std::string_view mail_text) {
  return {
      {"slot", slot},
      {"inUse", std::int64_t{letter.InUse}},
      {"fromUser", std::int64_t{letter.FromUser}},
      {"fromName", Text(letter.FromName)},
      {"toUser", std::int64_t{letter.ToUser}},
      {"toName", Text(letter.ToName)},
      {"sentDate", IsoDate(letter.SentDate)},
      {"topic", Text(letter.Topic)},
      {"lines", TextList{LetterLines(letter, mail_text), "line", ""}},
  };
}

std::vector<ExportRow> LetterRows(const std::vector<MailCntlRecord>& index,
                                  std::string_view mail_text, bool all) {
  std::vector<ExportRow> rows;
  for (size_t i = 0; i < index.size(); ++i) {
    if (all || IsLetterInUse(index[i])) {
      rows.push_back(LetterRow(static_cast<std::int64_t>(i) + 1, index[i], mail_text));
    }
  }
  return rows;
}

std::string ExportGame(Context& cx, ExportKind kind, ExportFormat format, bool all) {
  Files& files = cx.m.files;
  std::vector<ExportRow> rows;
  ExportRow shape;
  if (kind == ExportKind::kPlayers) {
    rows = PlayerRows(Decode(ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes),
                             kUserRecordLength, &DecodeUserRecord),
                      all);
    shape = PlayerRow(0, UserRecord{});
  } else {
    std::optional<std::string> text = ReadFileIfAny(files, kMailTextName, kMaxMailTextBytes);
    std::vector<MailCntlRecord> index =
        Decode(ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes), kMailCntlRecordLength,
               &DecodeMailCntl);
    rows = LetterRows(index, text ? std::string_view(*text) : std::string_view(), all);
    shape = LetterRow(0, MailCntlRecord{}, {});
  }
  return format == ExportFormat::kJson ? JsonText(rows) : CsvText(rows, shape);
}

}  // namespace trov
