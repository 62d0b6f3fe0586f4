#pragma once
// A stand-in for the CUPS `lp` command: a shell script in a folder of its own
// that the test hands the printer as its search path. It saves what it received on standard
// input and its arguments (the count first, then one a line), counts its
// runs, says something on standard output and ends with the status given.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/test_machine.h"

namespace trov::test {

// Sets PATH for the life of the object and puts the old value back.
class PathSetting {
 public:
  explicit PathSetting(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathSetting() {
    if (old_) {
      setenv("PATH", old_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  PathSetting(const PathSetting&) = delete;
  PathSetting& operator=(const PathSetting&) = delete;
  const std::optional<std::string>& old() const { return old_; }

 private:
  std::optional<std::string> old_;
};

class StandInLp {
 public:
  // `complaint` goes to the script's standard error.
  explicit StandInLp(int exit_status = 0, const std::string& complaint = "") {
    Write(exit_status, complaint);
  }
  void Write(int exit_status, const std::string& complaint = "") {
    std::string base = dir_.path().string();
    std::ofstream script(dir_ / "lp", std::ios::trunc);
    script << "#!/bin/sh\n"
           << "cat > '" << base << "/stdin'\n"
           << "printf '%s\\n' \"$#\" \"$@\" > '" << base << "/args'\n"
           << "echo run >> '" << base << "/runs'\n"
           << "echo 'request id is stand-in-1 (0 file(s))'\n";
    if (!complaint.empty()) script << "echo '" << complaint << "' >&2\n";
    script << "exit " << exit_status << "\n";
    script.close();
    chmod((dir_ / "lp").c_str(), 0755);
  }
  std::string folder() const { return dir_.path().string(); }
  std::string Saved(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::string input() const { return Saved("stdin"); }
  std::string arguments() const { return Saved("args"); }
  int runs() const {
    std::string log = Saved("runs");
    int count = 0;
    for (char c : log) count += c == '\n';
    return count;
  }

 private:
  TempDir dir_;
};

}  // namespace trov::test
