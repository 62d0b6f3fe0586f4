#pragma once
// Rows of named values, written as JSON (one array of objects, RFC 8259) or
// CSV (a header row, RFC 4180). Text is UTF-8 already.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace trov {

struct Null {};
// A list is one JSON array, and one CSV column for each of its items, named
// after the field with the item's number from 1 ("gameWord1"); `csv_whole`
// gives the whole list as one column instead.
struct NumberList {
  std::vector<std::int64_t> items;
  std::string csv_name;  // the name of one item's column, without its number
};
struct TextList {
  std::vector<std::string> items;
  std::string csv_name;
  // Set: the one CSV column that stands for the list, and its text.
  std::string csv_whole;
};
using ExportValue = std::variant<Null, std::int64_t, std::string, NumberList, TextList>;

struct ExportField {
  std::string name;
  ExportValue value;
};
using ExportRow = std::vector<ExportField>;

// The same a row at a time, so that a large export holds no more than one row
// besides its text.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void Add(const ExportRow& row) = 0;
  virtual std::string Finish() = 0;
  // Room for a text of about `bytes`, taken at once rather than grown.
  virtual void Reserve(size_t bytes) = 0;
};
class JsonWriter : public RowWriter {
 public:
  JsonWriter() : out_("[") {}
  void Add(const ExportRow& row) override;
  std::string Finish() override;
  void Reserve(size_t bytes) override { out_.reserve(bytes); }

 private:
  struct Key {
    std::string name;
    std::string json;  // "name":
  };
  std::string out_;
  size_t rows_ = 0;
  std::vector<Key> names_;
};
class CsvWriter : public RowWriter {
 public:
  explicit CsvWriter(const ExportRow& shape);
  void Add(const ExportRow& row) override;
  std::string Finish() override { return std::move(out_); }
  void Reserve(size_t bytes) override { out_.reserve(bytes); }

 private:
  std::string out_;
};

std::string JsonText(const std::vector<ExportRow>& rows);
// The header row is the names of `shape`, a row of the same fields, so an
// export of no rows still has one.
std::string CsvText(const std::vector<ExportRow>& rows, const ExportRow& shape);

// "mm-dd-yyyy" of a real calendar day as "yyyy-mm-dd"; anything else Null.
ExportValue IsoDate(const std::string& mm_dd_yyyy);

}  // namespace trov
