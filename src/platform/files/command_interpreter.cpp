#include "platform/files/command_interpreter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_copy.h"

namespace trov {
namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

CommandResult RunCommandLine(Files& files, std::string_view command_line) {
  std::vector<std::string> words = Words(command_line);
  std::string redirect;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ">" && i + 2 == words.size()) {
      redirect = words[i + 1];
      words.resize(i);
      break;
    }
  }
  if (words.empty()) Raise(error_code::kIllegalFunctionCall, "empty command line");
  std::string output;
  if (SameNameIgnoringCase(words[0], "del") && words.size() == 2) {
    if (files.KillPattern(words[1]) == 0) output = "File not found\r\n";
  } else if (SameNameIgnoringCase(words[0], "copy") && words.size() == 3) {
    if (!files.Exists(words[1])) {
      output = "File not found - " + words[1] + "\r\n        0 file(s) copied\r\n";
    } else {
      // A copy that worked prints nothing: only a failure leaves a word in the redirect file.
      CopyDosFile(files, words[1], words[2]);
    }
  } else {
    Raise(error_code::kIllegalFunctionCall, "unknown command line " + std::string(command_line));
  }
  CommandResult result;
  if (redirect.empty()) {
    result.screen_output = std::move(output);
  } else {
    // The redirect file is the program's own work file: made new each time,
    // so a link planted under its name is removed, never written through.
    int number = files.FreeFile();
    files.OpenNewOutput(number, redirect);
    files.Write(number, output);
    files.Close(number);
  }
  return result;
}

}  // namespace trov
