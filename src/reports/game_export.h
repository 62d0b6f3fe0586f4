#pragma once
// The players and the letters as data for scripts and web pages: every field
// of the records under its own name, text converted from code page 437.

#include <string>
#include <string_view>
#include <vector>

#include "console/context.h"
#include "data/mail_files.h"
#include "data/user_record.h"
#include "reports/export_rows.h"

namespace trov {

enum class ExportKind { kPlayers, kLetters };
enum class ExportFormat { kJson, kCsv };

// Records 1, 2, ... of the log's bytes; free slots only with `all`.
void AddPlayerRows(std::string_view log, bool all, RowWriter& writer);
ExportRow PlayerRow(std::int64_t number, const UserRecord& user);
// Slots 1, 2, ... of the index's bytes with their lines from the bytes of
// Mail.dat; free slots only with `all`.
void AddLetterRows(std::string_view index, std::string_view mail_text, bool all, RowWriter& writer);
ExportRow LetterRow(std::int64_t slot, const MailCntlRecord& letter, std::string_view mail_text);

// The export of the game in the context's folder: missing files export nothing.
std::string ExportGame(Context& cx, ExportKind kind, ExportFormat format, bool all);

}  // namespace trov
