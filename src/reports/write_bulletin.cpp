/*
 * Gathers the date, the BBS's name and the top players into one ScoreBoard, then renders that
 * board four ways, so the four files agree with each other. A missing input leaves its part of the
 * board at its default.
 */
#include "reports/write_bulletin.h"

#include <optional>
#include <string_view>
#include <vector>

#include "data/config_file.h"
#include "data/user_record.h"
#include "platform/files/files.h"
#include "platform/files/folder_files.h"
#include "platform/files/whole_file.h"
#include "reports/bulletin_text.h"

namespace trov {
namespace {

std::string FirstLine(const std::string& text) {
  // Ends at a CR, an LF or the DOS end-of-file byte 0x1A, whichever comes first; with none of
  // them, npos makes substr keep the whole text.
  return text.substr(0, text.find_first_of("\r\n\x1a"));
}

}  // namespace

ScoreBoard ReadScoreBoard(Context& cx, int top) {
  Files& files = cx.machine.files;
  ScoreBoard board;
  board.date = cx.machine.clock.Date();
  if (std::optional<std::string> config = ReadFileIfAny(files, kConfigFileName, kMaxConfigBytes)) {
    board.bbs_name = FirstLine(*config);
  }
  if (std::optional<std::string> log = ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes)) {
    board.rows = TopPlayersOfLog(*log, top);
  }
  return board;
}

void WriteBulletin(Context& cx, const std::string& folder, int top) {
  ScoreBoard board = ReadScoreBoard(cx, top);
  Files out(cx.machine.files.host(), folder);
  ReplaceFileWhole(out, "TROVSCOR.ANS", AnsBulletin(board));
  ReplaceFileWhole(out, "TROVSCOR.ASC", AscBulletin(board));
  ReplaceFileWhole(out, "TROVSCOR.UTF8ANS", Utf8AnsBulletin(board));
  ReplaceFileWhole(out, "trovscor.html", HtmlBulletin(board));
}

}  // namespace trov
