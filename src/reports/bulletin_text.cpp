/*
 * Lines lays the board out once as coloured spans, and Render writes those spans in one of three
 * text forms, so the layout cannot differ between them. Widths are counted on code page 437 bytes,
 * one per column, and conversion to UTF-8 comes after. HtmlBulletin builds its page straight from
 * the board but shares Title and the wording for an empty board.
 */
#include "reports/bulletin_text.h"

#include <cstdio>
#include <vector>

#include "data/record_bytes.h"
#include "platform/cp437.h"
#include "reports/bbs_safe_text.h"

namespace trov {
namespace {

constexpr int kWidth = 78;
constexpr char kTitleWords[] = "Top Trov players of ";
constexpr char kNobody[] = "No one has played Trov yet.";

// Text in one colour: `sgr` is the parameters of ESC [ ... m.
struct Span {
  const char* sgr;
  std::string text;
};
using Line = std::vector<Span>;

std::string Title(const ScoreBoard& board) {
  std::string name = BbsSafeText(Trim(board.bbs_name));
  if (name.empty()) return "Top Trov players";
  // Leaves room for the blank that Lines puts in front: 78 - 1 - 20 gives at most 57 bytes of
  // name, and 1 + 20 + 57 is 78 again.
  return kTitleWords + name.substr(0, kWidth - 1 - (sizeof kTitleWords - 1));
}

// Cuts or fills to exactly `width` bytes; after the cut the subtraction cannot go below zero.
std::string Padded(const std::string& text, size_t width) {
  std::string cut = text.substr(0, width);
  return cut + std::string(width - cut.size(), ' ');
}

std::string Right(long long value, int width) {
  // The width is a minimum: a longer number is written whole and pushes the row out. 24 bytes hold
  // the longest 64-bit number, 20 characters with its sign, at the widths used here.
  char text[24];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  return text;
}

std::vector<Line> Lines(const ScoreBoard& board) {
  std::vector<Line> lines;
  lines.push_back({{"1;33", " " + Title(board)}});
  lines.push_back({{"36", " As of " + BbsSafeText(board.date)}});
  lines.emplace_back();
  if (board.rows.empty()) {
    lines.push_back({{"37", std::string(" ") + kNobody}});
    return lines;
  }
  // These column widths must agree with the spans of the rows below: Level ends at column 43,
  // Points at 55 and Cash at 67, and the date starts at 69. With a ten-character date a row is 78
  // columns wide.
  lines.push_back(
      {{"1;37", "   # " + Padded("Name", 31) + "  Level      Points        Cash Last visit"}});
  lines.push_back({{"34", " " + std::string(kWidth - 1, '-')}});
  for (const ScoreRow& row : board.rows) {
    lines.push_back({
        {"1;37", " " + Right(row.rank, 3) + " "},
        {"1;36", Padded(BbsSafeText(row.name), 31) + " "},
        {"32", Right(row.level, 6) + " "},
        {"1;32", Right(row.points, 11) + " "},
        {"33", Right(row.cash, 11) + " "},
        {"37", BbsSafeText(row.last_date)},
    });
  }
  return lines;
}

enum class Form { kAns, kAsc, kUtf8Ans };

std::string Render(const ScoreBoard& board, Form form) {
  std::string out;
  for (const Line& line : Lines(board)) {
    for (const Span& span : line) {
      // The leading 0 clears the span before it; otherwise the bold of "1;33" would carry on into
      // a plain "36".
      if (form != Form::kAsc) out += std::string("\x1b[0;") + span.sgr + "m";
      // Converted here and not earlier, because in UTF-8 a glyph can take several bytes and Padded
      // would miscount.
      out += form == Form::kUtf8Ans ? Cp437ToUtf8(span.text) : span.text;
    }
    if (form != Form::kAsc && !line.empty()) out += "\x1b[0m";
    out += "\r\n";
  }
  out += '\x1a';
  return out;
}

std::string HtmlEscaped(const std::string& cp437) {
  std::string out;
  // Works on UTF-8, where the bytes of a multibyte character are all 128 or above, so none can
  // match a case. One pass also means the "&" of an entity just written is not escaped again.
  for (char c : Cp437ToUtf8(cp437)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string AnsBulletin(const ScoreBoard& board) { return Render(board, Form::kAns); }
std::string AscBulletin(const ScoreBoard& board) { return Render(board, Form::kAsc); }
std::string Utf8AnsBulletin(const ScoreBoard& board) { return Render(board, Form::kUtf8Ans); }

std::string HtmlBulletin(const ScoreBoard& board) {
  // Title has cut the name before this escapes it, so the cut cannot fall inside an entity.
  std::string title = HtmlEscaped(Title(board));
  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      title +
      "</title>\n"
      "<style>\n"
      "body { background: #000; color: #ccc; font-family: monospace; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { padding: 0.1em 0.6em; text-align: right; }\n"
      "th.name, td.name { text-align: left; white-space: pre; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>" +
      title +
      "</h1>\n"
      "<p>As of " +
      HtmlEscaped(BbsSafeText(board.date)) + "</p>\n";
  if (board.rows.empty()) {
    out += std::string("<p>") + kNobody + "</p>\n";
  } else {
    out +=
        "<table>\n"
        "<thead>\n"
        "<tr><th>#</th><th class=\"name\">Name</th><th>Level</th><th>Points</th>"
        "<th>Cash</th><th>Last visit</th></tr>\n"
        "</thead>\n"
        "<tbody>\n";
    for (const ScoreRow& row : board.rows) {
      out += "<tr><td>" + std::to_string(row.rank) + "</td><td class=\"name\">" +
             HtmlEscaped(BbsSafeText(row.name)) + "</td><td>" + std::to_string(row.level) +
             "</td><td>" + std::to_string(row.points) + "</td><td>" + std::to_string(row.cash) +
             "</td><td>" + HtmlEscaped(BbsSafeText(row.last_date)) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace trov
