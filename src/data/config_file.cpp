/*
 * Reads the leading lines of the configuration file into memory and hands them out by number,
 * leaving their meaning to the caller.
 */
#include "data/config_file.h"

#include "platform/failure.h"

namespace trov {

std::vector<std::string> ReadConfigLines(Files& files, int wanted, std::source_location where) {
  CallSite site(where);
  std::vector<std::string> lines;
  int number = files.FreeFile();
  files.OpenInput(number, kConfigFileName);
  files.LimitSize(number, kMaxConfigBytes);
  while (static_cast<int>(lines.size()) < wanted && !files.Eof(number)) {
    lines.push_back(files.LineInput(number));
  }
  files.Close(number);
  return lines;
}

const std::string& ConfigLine(const std::vector<std::string>& lines, int line,
                              std::source_location where) {
  CallSite site(where);
  if (line < 1 || line > static_cast<int>(lines.size())) {
    Raise(error_code::kInputPastEndOfFile, std::string(kConfigFileName));
  }
  return lines[static_cast<size_t>(line - 1)];
}

}  // namespace trov
