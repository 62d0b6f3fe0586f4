/*
 * Two writers append rows to one growing string: Add writes a row, and Finish moves the text out,
 * after which the writer is spent. JSON keeps a list as one array, while CSV can spread it over
 * numbered columns, so the header comes from a shape row and later rows need lists of the same
 * lengths to stay under it. CsvColumns decides the columns for the header and AppendCsvValues for
 * the rows, so the two must change together. IsoDate stands apart and turns a stored date into a
 * value for a field.
 */
#include "reports/export_rows.h"

#include <charconv>
#include <cstdio>

namespace trov {
namespace {

bool NeedsJsonEscape(char c) {
  // Without the cast, a signed char would make the bytes of UTF-8 text negative and so below 0x20.
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// Copies runs of plain bytes in one append and breaks off just for a byte that needs an escape.
// For a"b it appends a, then the escaped quote, and the last append adds b.
void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  size_t plain = 0;  // the start of the run of bytes that go as they are
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!NeedsJsonEscape(c)) continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    }
  }
  // The run after the last escape; `plain` may equal the size here, which appends nothing.
  out.append(text, plain, std::string::npos);
  out += '"';
}

// Without a string of its own for each of the many numbers of an export.
void AppendNumber(std::string& out, std::int64_t number) {
  // The longest 64-bit number takes 20 characters, so to_chars cannot run out of room and its
  // error code needs no check.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendJsonValue(std::string& out, const ExportValue& value) {
  if (std::holds_alternative<Null>(value)) {
    out += "null";
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    AppendNumber(out, *number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    AppendJsonString(out, *text);
  } else if (const auto* numbers = std::get_if<NumberList>(&value)) {
    out += '[';
    for (size_t i = 0; i < numbers->items.size(); ++i) {
      if (i) out += ',';
      AppendNumber(out, numbers->items[i]);
    }
    out += ']';
  } else if (const auto* texts = std::get_if<TextList>(&value)) {
    out += '[';
    for (size_t i = 0; i < texts->items.size(); ++i) {
      if (i) out += ',';
      AppendJsonString(out, texts->items[i]);
    }
    out += ']';
  }
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
void AppendCsvField(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The CSV columns of one field: its name and text, or one per list item.
template <typename Add>
void CsvColumns(const ExportField& field, Add&& add) {
  const ExportValue& value = field.value;
  if (std::holds_alternative<Null>(value)) {
    add(field.name, "");
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    add(field.name, std::to_string(*number));
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    add(field.name, *text);
  } else if (const auto* numbers = std::get_if<NumberList>(&value)) {
    // An empty list gives no column at all, so a shape row must carry its lists at full length.
    for (size_t i = 0; i < numbers->items.size(); ++i) {
      add(numbers->csv_name + std::to_string(i + 1), std::to_string(numbers->items[i]));
    }
  } else if (const auto* texts = std::get_if<TextList>(&value)) {
    // A list with no item name falls back to one column even when its whole text is empty; the
    // column then stays in place with an empty value.
    if (!texts->csv_whole.empty() || texts->csv_name.empty()) {
      add(field.name, texts->csv_whole);
      return;
    }
    for (size_t i = 0; i < texts->items.size(); ++i) {
      add(texts->csv_name + std::to_string(i + 1), texts->items[i]);
    }
  }
}

// One row's CSV columns of a field, as CsvColumns gives them for the header,
// written straight after the row's earlier columns.
void AppendCsvValues(std::string& out, const ExportField& field, bool& first) {
  auto next = [&] {
    if (!first) out += ',';
    first = false;
  };
  const ExportValue& value = field.value;
  if (std::holds_alternative<Null>(value)) {
    // Null still takes its column, as an empty value, or the later ones would shift left.
    next();
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    next();
    AppendNumber(out, *number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    next();
    AppendCsvField(out, *text);
  } else if (const auto* numbers = std::get_if<NumberList>(&value)) {
    for (std::int64_t item : numbers->items) {
      next();
      AppendNumber(out, item);
    }
  } else if (const auto* texts = std::get_if<TextList>(&value)) {
    // The same test as in CsvColumns; if they differed, values would land under the wrong names.
    if (!texts->csv_whole.empty() || texts->csv_name.empty()) {
      next();
      AppendCsvField(out, texts->csv_whole);
      return;
    }
    for (const std::string& item : texts->items) {
      next();
      AppendCsvField(out, item);
    }
  }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Returns -1 at a byte that is not a digit, which IsoDate's range checks then refuse. The caller
// makes sure that the range lies inside the text.
int Digits(const std::string& text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

void JsonWriter::Add(const ExportRow& row) {
  // The separator goes before a row, not after it, so no comma is left over at the end.
  out_ += rows_++ ? ",\n{" : "\n{";
  if (names_.size() != row.size()) names_.resize(row.size());
  for (size_t f = 0; f < row.size(); ++f) {
    if (f) out_ += ',';
    // The same names row after row: each is escaped once.
    Key& key = names_[f];
    // Cached by position: a row with other names in the same places replaces the entries and is
    // still written correctly, just more slowly.
    if (key.name != row[f].name) {
      key.name = row[f].name;
      key.json.clear();
      AppendJsonString(key.json, key.name);
      key.json += ':';
    }
    out_ += key.json;
    AppendJsonValue(out_, row[f].value);
  }
  out_ += '}';
}

std::string JsonWriter::Finish() {
  // The constructor wrote the opening bracket, so no rows at all gives "[]".
  out_ += rows_ == 0 ? "]\n" : "\n]\n";
  return std::move(out_);
}

CsvWriter::CsvWriter(const ExportRow& shape) {
  bool first = true;
  for (const ExportField& field : shape) {
    // Takes the names and ignores the values, so the contents of `shape` matter only where they
    // decide the number of columns.
    CsvColumns(field, [&](const std::string& name, const std::string&) {
      if (!first) out_ += ',';
      first = false;
      AppendCsvField(out_, name);
    });
  }
  out_ += "\r\n";
}

void CsvWriter::Add(const ExportRow& row) {
  bool first = true;
  for (const ExportField& field : row) AppendCsvValues(out_, field, first);
  out_ += "\r\n";
}

std::string JsonText(const std::vector<ExportRow>& rows) {
  JsonWriter writer;
  for (const ExportRow& row : rows) writer.Add(row);
  return writer.Finish();
}

std::string CsvText(const std::vector<ExportRow>& rows, const ExportRow& shape) {
  CsvWriter writer(shape);
  for (const ExportRow& row : rows) writer.Add(row);
  return writer.Finish();
}

ExportValue IsoDate(const std::string& date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return Null{};
  int month = Digits(date, 0, 2), day = Digits(date, 3, 2), year = Digits(date, 6, 4);
  // The month must be checked before it indexes the table. Failed digits, being -1, are refused
  // here too.
  if (month < 1 || month > 12 || day < 1 || year < 0) return Null{};
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The comparison adds 1 in a leap February: 02-29-2024 passes and becomes 2024-02-29, while
  // 02-29-2023 exceeds 28 and gives Null.
  int days = kMonthDays[month - 1] + (month == 2 && IsLeapYear(year));
  if (day > days) return Null{};
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

}  // namespace trov
