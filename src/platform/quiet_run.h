#pragma once
// A quiet run (-q): its report and its lines on standard error are kept in
// memory until the run ends, then dropped when it ended with status 0 and
// written out otherwise, so a clean night prints nothing and a bad one tells
// everything, in order.

#include <cstdio>

namespace trov {

class QuietRun {
 public:
  // Holds standard error (see HoldStandardError) from here on.
  QuietRun();
  ~QuietRun();
  QuietRun(const QuietRun&) = delete;
  QuietRun& operator=(const QuietRun&) = delete;

  // Where the report goes meanwhile.
  std::FILE* report() { return report_; }
  // Ends the hold: for a status other than 0 the report goes to standard
  // output and the held lines to standard error, with a line more when
  // standard output cannot take the report. The destructor ends it as for 0.
  void End(int status);

 private:
  std::FILE* report_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  bool ended_ = false;
};

}  // namespace trov
