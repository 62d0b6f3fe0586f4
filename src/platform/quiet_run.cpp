/*
 * Collects a run's report in a memory stream and settles its fate once, by exit status; without
 * that stream the report goes directly to standard output.
 */
#include "platform/quiet_run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log_text.h"

namespace trov {

QuietRun::QuietRun() {
  report_ = open_memstream(&buffer_, &size_);
  // Without memory for it the report goes where it would have gone.
  if (!report_) report_ = stdout;
  HoldStandardError();
}

QuietRun::~QuietRun() {
  if (!ended_) End(0);
  // Closing comes before freeing, as the stream uses the buffer until then.
  if (report_ != stdout) std::fclose(report_);
  std::free(buffer_);
}

void QuietRun::End(int status) {
  if (ended_) return;
  ended_ = true;
  // buffer_ and size_ are current only after a flush.
  if (report_ != stdout) std::fflush(report_);
  if (status != 0 && report_ != stdout && size_ > 0) {
    if (std::fwrite(buffer_, 1, size_, stdout) != size_ || std::fflush(stdout) != 0) {
      WriteStderrLine(std::string("trovutil: cannot write the report to standard output: ") +
                      std::strerror(errno));
    }
  }
  EndStandardErrorHold(status != 0);
}

}  // namespace trov
