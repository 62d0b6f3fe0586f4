/*
 * Carries out two commands, del and copy, inside the program without starting a shell.
 * RunCommandLine splits the line into words, takes off a trailing redirect, runs the command
 * through Files, and puts its message in the result or in the redirect file. Host errors during a
 * copy become Failures.
 */
#include "platform/command_interpreter.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_names.h"
#include "platform/failure.h"

namespace trov {
namespace {

// Only spaces separate words, and runs of them yield no empty words. Quotes have no special
// meaning, so a name containing a space cannot be given.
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

[[noreturn]] void RaiseHost(int e, const std::string& what) {
  Raise(ErrorCodeForErrno(e, false), what + ": " + std::strerror(e));
}

// Copies one file through a temporary beside the target, so the target is
// either the old file or the whole new one.
void CopyFile(Files& files, const std::string& from_dos, const std::string& to_dos) {
  HostFiles& host = files.host();
  std::string from = files.HostPath(from_dos);
  ResolvedName to = ResolveDosName(host, files.root(), to_dos);
  if (to.parent_missing) Raise(error_code::kPathNotFound);
  // In the target's own folder, so the rename below stays within one file system.
  std::string temporary = to.host_path + ".trovutil-copy";
  int in = host.Open(from, O_RDONLY, 0);
  if (in < 0) RaiseHost(errno, "copy " + from_dos);
  int out = host.Open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    // Saved first because Close may overwrite errno.
    int e = errno;
    host.Close(in);
    RaiseHost(e, "copy to " + to_dos);
  }
  std::vector<char> buffer(65536);
  off_t offset = 0;
  int failure = 0;
  while (true) {
    ssize_t n = host.ReadAt(in, buffer.data(), buffer.size(), offset);
    if (n < 0) {
      failure = errno;
      break;
    }
    if (n == 0) break;
    if (host.WriteAt(out, buffer.data(), static_cast<size_t>(n), offset) < 0) {
      failure = errno;
      break;
    }
    offset += n;
  }
  host.Close(in);
  // A write error may surface only at close, so it counts as a failed copy, but it must not hide
  // an earlier error.
  if (host.Close(out) != 0 && failure == 0) failure = errno;
  if (failure == 0 && host.Rename(temporary, to.host_path) != 0) failure = errno;
  if (failure != 0) {
    host.Unlink(temporary);
    RaiseHost(failure, "copy to " + to_dos);
  }
}

}  // namespace

CommandResult RunCommandLine(Files& files, std::string_view command_line) {
  std::vector<std::string> words = Words(command_line);
  std::string redirect;
  for (size_t i = 0; i < words.size(); ++i) {
    // The redirect must be a separate word just before the last one: "del Junk*.* > out.txt"
    // leaves two words and redirects to out.txt.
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
      // A missing source is a message, not a Failure, so the caller has to look at the output to
      // notice it.
      output = "File not found - " + words[1] + "\r\n        0 file(s) copied\r\n";
    } else {
      // A copy that worked prints nothing: only a failure leaves a word in the redirect file.
      CopyFile(files, words[1], words[2]);
    }
  } else {
    Raise(error_code::kIllegalFunctionCall, "unknown command line " + std::string(command_line));
  }
  CommandResult result;
  if (redirect.empty()) {
    result.screen_output = std::move(output);
  } else {
    // Opened only after the command has run, so a Failure leaves the redirect file untouched. With
    // no message the file is still written, empty.
    int number = files.FreeFile();
    files.OpenOutput(number, redirect);
    files.Write(number, output);
    files.Close(number);
  }
  return result;
}

}  // namespace trov
