/*
 * Collects a print job in memory and hands it to lp as one file. PrintLine only appends converted
 * text; EndJob takes the job, writes it to an unnamed memory file, starts lp with that as standard
 * input and a second memory file as standard error, and waits. A status other than a clean exit 0
 * is raised as a failure carrying the start of lp's complaint. Since both streams are files and
 * not pipes, nothing has to be fed or drained while lp runs.
 */
#include "platform/lp_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/failure.h"

extern char** environ;

namespace trov {
namespace {

constexpr int kDeviceFault = 25;
// Enough of what lp says to tell the sysop why.
constexpr size_t kMaxComplaint = 400;

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  // Each descriptor has one owner; a copy would close the same number twice, perhaps after it had
  // been given to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// An unnamed file in memory, to hand lp its input and take its complaints
// without pipes that could block either side.
int MemoryFile(const char* name) {
  // Close-on-exec keeps these descriptors themselves out of lp, which gets only the duplicates
  // made as its standard input and error.
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) {
    Raise(error_code::kDeviceIoError,
          std::string("cannot prepare the print job: ") + std::strerror(errno));
  }
  return fd;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes, so the loop drops what was taken and goes on; an
    // interrupted write is simply tried again.
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      Raise(error_code::kDeviceIoError,
            std::string("cannot prepare the print job: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
}

std::string ReadFromStart(int fd) {
  std::string text;
  char buffer[512];
  off_t offset = 0;
  while (text.size() < kMaxComplaint) {
    // lp wrote through a duplicate sharing this file's offset, which now stands at the end of its
    // text; reading at an explicit offset starts from 0 regardless.
    ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
  // The last read can overshoot: one full read of 512 bytes is cut back to 400.
  if (text.size() > kMaxComplaint) text.resize(kMaxComplaint);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The absolute folders of `search_path`, in order.
std::vector<std::string> AbsoluteFolders(const std::string& search_path) {
  std::vector<std::string> folders;
  size_t start = 0;
  // Running up to and including the size lets a last entry without a colon count. ":/usr/bin:."
  // splits into "", "/usr/bin" and ".", of which only "/usr/bin" is kept.
  while (start <= search_path.size()) {
    size_t end = search_path.find(':', start);
    if (end == std::string::npos) end = search_path.size();
    std::string folder = search_path.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

// Starts the first lp of `search_path` as execvp would, without PATH; the
// errno of the last try when none started.
int SpawnLp(pid_t& pid, const std::string& search_path, const posix_spawn_file_actions_t& actions,
            const posix_spawnattr_t& attributes) {
  char lp[] = "lp";
  char* argv[] = {lp, nullptr};
  // The answer when the search path holds no absolute folder at all.
  int last = ENOENT;
  bool denied = false;
  for (const std::string& folder : AbsoluteFolders(search_path)) {
    std::string program = folder + "/lp";
    last = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    if (last == 0) return 0;
    // Remembered because a later folder without lp would hide it: EACCES and then ENOENT still
    // reports EACCES, the more telling cause.
    if (last == EACCES) denied = true;
    // Any other error, such as a lack of memory, is not about this folder, so the search stops
    // there.
    if (last != ENOENT && last != ENOTDIR && last != EACCES) return last;
  }
  return denied ? EACCES : last;
}

// Starts lp with `input` as its standard input, `errors` as its standard
// error and its standard output thrown away; returns its exit status.
int RunLp(const std::string& search_path, int input, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);

  // The program ignores SIGPIPE; lp should not inherit that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // An empty mask, so that signals blocked in this process are not blocked in lp as well.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  int started = SpawnLp(pid, search_path, actions, attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    // posix_spawn returns its error number and need not set errno, so the message is made from the
    // returned value.
    Raise(error_code::kDeviceUnavailable,
          std::string("cannot start the print command lp: ") + std::strerror(started));
  }

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      Raise(kDeviceFault, std::string("lost the print command lp: ") + std::strerror(errno));
    }
  }
  // This is the raw wait status, which callers must take apart with WIFEXITED and its companions:
  // exit status 1 is not the value 1 here.
  return status;
}

std::string Refusal(int status, const std::string& complaint) {
  std::string why = WIFEXITED(status) ? "lp refused the print job (exit status " +
                                            std::to_string(WEXITSTATUS(status)) + ")"
                                      : "lp ended by signal " + std::to_string(WTERMSIG(status));
  if (!complaint.empty()) why += ": " + complaint;
  return why;
}

}  // namespace

LpPrinter::LpPrinter(std::string search_path) : search_path_(std::move(search_path)) {}

void LpPrinter::PrintLine(std::string_view cp437_text) {
  job_ += Cp437ToUtf8(cp437_text);
  job_ += '\n';
}

void LpPrinter::EndJob() {
  // The job is emptied before any step that can raise, so a job that fails is not printed again in
  // front of the next one.
  std::string job = std::exchange(job_, {});
  // Without a PrintLine call lp is not started; one blank line is already a job, since it adds a
  // line end.
  if (job.empty()) return;
  Descriptor input(MemoryFile("trov-print-job"));
  WriteAll(input.get(), job);
  // Writing left the offset at the end, and lp's standard input shares it; without going back, lp
  // would find an empty job.
  if (lseek(input.get(), 0, SEEK_SET) < 0) {
    Raise(error_code::kDeviceIoError,
          std::string("cannot prepare the print job: ") + std::strerror(errno));
  }
  Descriptor errors(MemoryFile("trov-lp-errors"));
  int status = RunLp(search_path_, input.get(), errors.get());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  Raise(kDeviceFault, Refusal(status, ReadFromStart(errors.get())));
}

}  // namespace trov
