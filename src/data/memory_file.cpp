#include "data/memory_file.h"

#include "data/level_file.h"
#include "data/record_bytes.h"

namespace trov {

std::string MemoryFileName(std::int64_t user_number, MemoryNameForm form) {
  std::string base = "TrovData\\Game" + std::to_string(user_number);
  switch (form) {
    case MemoryNameForm::kPlayerView: return base + ".DAT";
    case MemoryNameForm::kTeleport: return base + ".Dat";
    case MemoryNameForm::kZap: return base + ".dat";
  }
  return base;
}

std::string ReadMemoryCells(Files& files, int memory_file, int record) {
  return files.Get(memory_file, record).substr(0, kGridColumns);
}

void WriteMemoryCells(Files& files, int memory_file, int record, const std::string& cells) {
  std::string bytes = files.Get(memory_file, record);
  bytes.replace(0, kGridColumns, FixedWidth(cells, kGridColumns));
  files.Put(memory_file, record, bytes);
}

}  // namespace trov
