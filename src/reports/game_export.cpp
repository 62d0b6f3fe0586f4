/*
 * Reads the game's files whole, walks their fixed-length records and hands one ExportRow at a time
 * to a JSON or CSV writer. ExportGame picks the writer, reserves its space and calls AddPlayerRows
 * or AddLetterRows, which number the records from 1 and filter them. Players are refilled into one
 * reused row, so PlayerRow's field order is a contract with RefillPlayerRow, whereas LetterRow
 * builds a new row for each letter. Rows made from default records supply the CSV header, even
 * when there is nothing to export.
 */
#include "reports/game_export.h"

#include <optional>

#include "data/item_names.h"
#include "data/record_bytes.h"
#include "platform/cp437.h"
#include "platform/files/folder_files.h"

namespace trov {
namespace {

std::string Text(std::string_view cp437) { return Cp437ToUtf8(TrimRight(cp437)); }

// The letter's line records FirstLine to LastLine, at most seven, as the
// readers take them; a number Mail.dat holds no whole record under, and a
// range of fewer than seven, give "" for the rest, so CSV rows stay square.
std::vector<std::string> LetterLines(const MailCntlRecord& letter, std::string_view mail_text) {
  std::vector<std::string> lines;
  // Whole records only: the division drops a short rest at the end of the text.
  const std::int64_t records = static_cast<std::int64_t>(mail_text.size()) / kMailLineRecordLength;
  for (std::int64_t n = letter.FirstLine; n <= letter.LastLine && lines.size() < kLinesPerLetter;
       ++n) {
    // A number outside the file still uses up one of the places, so the lines after it keep their
    // position.
    if (n < 1 || n > records) {
      lines.emplace_back();
      continue;
    }
    MailLineRecord line =
        DecodeMailLine(mail_text.substr((n - 1) * kMailLineRecordLength, kMailLineRecordLength));
    lines.push_back(Text(line.Text));
  }
  // Fills up to the full count: a letter with records 5 to 6 gets two lines and five empty ones,
  // and one whose LastLine is below FirstLine gets seven empty ones.
  lines.resize(kLinesPerLetter);
  return lines;
}

}  // namespace

ExportRow PlayerRow(std::int64_t number, const UserRecord& user) {
  // Carries the inventory twice: the item names become the JSON array, and the stored flags as one
  // string become the single CSV column.
  TextList inventory{{}, "", Cp437ToUtf8(user.Inventory)};
  // Position k of the flags stands for ItemNames[k], so flags starting "101" list the first and
  // third names. Stopping at the shorter of the two keeps both indexes in range.
  for (size_t k = 0; k < ItemNames.size() && k < user.Inventory.size(); ++k) {
    if (user.Inventory[k] == '1') inventory.items.emplace_back(ItemNames[k]);
  }
  NumberList game_words{{}, "gameWord"};
  for (std::int16_t word : user.GameWord) game_words.items.push_back(word);
  NumberList level_words{{}, "levelWord"};
  for (std::int16_t word : user.LevelWord) level_words.items.push_back(word);
  // RefillPlayerRow finds these fields by position, so adding, removing or moving one means
  // renumbering there as well.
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

namespace {

// PlayerRow's fields in place: one row serves every record, its names and
// lists kept, so a log of 32,767 players is not 32,767 rows to make and free.
void RefillPlayerRow(ExportRow& row, std::int64_t number, const UserRecord& user) {
  // 13, 17 and 18 are the lists in PlayerRow's order. std::get throws if another kind of value
  // sits there, but a shift among the plain fields would go unnoticed and put values under the
  // wrong names.
  auto& inventory = std::get<TextList>(row[13].value);
  inventory.items.clear();
  for (size_t k = 0; k < ItemNames.size() && k < user.Inventory.size(); ++k) {
    if (user.Inventory[k] == '1') inventory.items.emplace_back(ItemNames[k]);
  }
  inventory.csv_whole = Cp437ToUtf8(user.Inventory);
  auto& game_words = std::get<NumberList>(row[17].value).items;
  game_words.assign(std::begin(user.GameWord), std::end(user.GameWord));
  auto& level_words = std::get<NumberList>(row[18].value).items;
  level_words.assign(std::begin(user.LevelWord), std::end(user.LevelWord));
  row[0].value = number;
  row[1].value = std::int64_t{user.Status};
  row[2].value = Text(user.UserName);
  // The assignment can change the kind of value held, so a player with a bad date leaves Null here
  // and the next one can put text back.
  row[3].value = IsoDate(user.LastDate);
  row[4].value = Text(user.LastTime);
  row[5].value = std::int64_t{user.MinutesRan};
  row[6].value = std::int64_t{user.MovesLeft};
  row[7].value = std::int64_t{user.Points};
  row[8].value = std::int64_t{user.Cash};
  row[9].value = std::int64_t{user.Level};
  row[10].value = std::int64_t{user.Row};
  row[11].value = std::int64_t{user.Column};
  row[12].value = std::int64_t{user.InRoom};
  row[14].value = std::int64_t{user.MailWaiting};
  row[15].value = std::int64_t{user.Cloaked};
  row[16].value = std::int64_t{user.TeleportLevel};
}

}  // namespace

void AddPlayerRows(std::string_view log, bool all, RowWriter& writer) {
  // Built once for its names and list settings; its values are overwritten before the row is
  // written.
  ExportRow row = PlayerRow(0, UserRecord{});
  std::int64_t number = 0;
  // The test on the record's end leaves out an incomplete last record.
  for (size_t at = 0; at + kUserRecordLength <= log.size(); at += kUserRecordLength) {
    UserRecord user = DecodeUserRecord(log.substr(at, kUserRecordLength));
    // Counted before the filter, so a player keeps the record number in the log even when free
    // slots are skipped.
    ++number;
    if (!all && user.Status != 1) continue;
    RefillPlayerRow(row, number, user);
    writer.Add(row);
  }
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

void AddLetterRows(std::string_view index, std::string_view mail_text, bool all,
                   RowWriter& writer) {
  std::int64_t slot = 0;
  for (size_t at = 0; at + kMailCntlRecordLength <= index.size(); at += kMailCntlRecordLength) {
    MailCntlRecord letter = DecodeMailCntl(index.substr(at, kMailCntlRecordLength));
    // As with players, free slots are counted though not written, so the slot number stays the
    // position in the index.
    ++slot;
    if (all || IsLetterInUse(letter)) writer.Add(LetterRow(slot, letter, mail_text));
  }
}

std::string ExportGame(Context& cx, ExportKind kind, ExportFormat format, bool all) {
  Files& files = cx.machine.files;
  const bool players = kind == ExportKind::kPlayers;
  // The default letter has no text to read, yet LetterLines still gives it seven empty lines, so
  // the header has every line column.
  const ExportRow shape = players ? PlayerRow(0, UserRecord{}) : LetterRow(0, MailCntlRecord{}, {});
  JsonWriter json;
  CsvWriter csv(shape);
  // Both writers exist but one is used. The cast gives the two sides of the conditional a common
  // type.
  RowWriter& writer = format == ExportFormat::kJson ? static_cast<RowWriter&>(json) : csv;
  // A player's record of 115 bytes comes to about 390 of JSON or 115 of CSV,
  // a letter's 118 and 399 to about 700 and 600.
  const bool as_json = format == ExportFormat::kJson;
  if (players) {
    // A missing log becomes empty text, so the result is "[]" in JSON or a lone header row in CSV.
    std::string log = ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes).value_or("");
    // Four times 115 is 460, above the estimate of 390 for JSON. The figure is just a reservation:
    // a longer text still grows as needed.
    writer.Reserve(log.size() * (as_json ? 4 : 1) + 4096);
    AddPlayerRows(log, all, writer);
  } else {
    std::string text = ReadFileIfAny(files, kMailTextName, kMaxMailTextBytes).value_or("");
    std::string index = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes).value_or("");
    // Sized from the index alone, as there is one row for each index record: six times 118 is 708.
    writer.Reserve(index.size() * 6 + 4096);
    AddLetterRows(index, text, all, writer);
  }
  return writer.Finish();
}

}  // namespace trov
