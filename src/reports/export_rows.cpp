#include "reports/export_rows.h"

#include <cstdio>

namespace trov {
namespace {

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJsonValue(std::string& out, const ExportValue& value) {
  if (std::holds_alternative<Null>(value)) {
    out += "null";
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    out += std::to_string(*number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    AppendJsonString(out, *text);
  } else if (const auto* numbers = std::get_if<NumberList>(&value)) {
    out += '[';
    for (size_t i = 0; i < numbers->items.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(numbers->items[i]);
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
    for (size_t i = 0; i < numbers->items.size(); ++i) {
      add(numbers->csv_name + std::to_string(i + 1), std::to_string(numbers->items[i]));
    }
  } else if (const auto* texts = std::get_if<TextList>(&value)) {
    if (!texts->csv_whole.empty() || texts->csv_name.empty()) {
      add(field.name, texts->csv_whole);
      return;
    }
    for (size_t i = 0; i < texts->items.size(); ++i) {
      add(texts->csv_name + std::to_string(i + 1), texts->items[i]);
    }
  }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Digits(const std::string& text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string JsonText(const std::vector<ExportRow>& rows) {
  std::string out = "[";
  for (size_t r = 0; r < rows.size(); ++r) {
    out += r ? ",\n{" : "\n{";
    for (size_t f = 0; f < rows[r].size(); ++f) {
      if (f) out += ',';
      AppendJsonString(out, rows[r][f].name);
      out += ':';
      AppendJsonValue(out, rows[r][f].value);
    }
    out += '}';
  }
  out += rows.empty() ? "]\n" : "\n]\n";
  return out;
}

std::string CsvText(const std::vector<ExportRow>& rows, const ExportRow& shape) {
  std::string out;
  bool first = true;
  for (const ExportField& field : shape) {
    CsvColumns(field, [&](const std::string& name, const std::string&) {
      if (!first) out += ',';
      first = false;
      AppendCsvField(out, name);
    });
  }
  out += "\r\n";
  for (const ExportRow& row : rows) {
    first = true;
    for (const ExportField& field : row) {
      CsvColumns(field, [&](const std::string&, const std::string& text) {
        if (!first) out += ',';
        first = false;
        AppendCsvField(out, text);
      });
    }
    out += "\r\n";
  }
  return out;
}

ExportValue IsoDate(const std::string& date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return Null{};
  int month = Digits(date, 0, 2), day = Digits(date, 3, 2), year = Digits(date, 6, 4);
  if (month < 1 || month > 12 || day < 1 || year < 0) return Null{};
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int days = kMonthDays[month - 1] + (month == 2 && IsLeapYear(year));
  if (day > days) return Null{};
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

}  // namespace trov
