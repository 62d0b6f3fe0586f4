#pragma once
// What a power cut may leave of a run. A recording host notes every call
// that changes the disk; a crash state is the game folder as it was before
// the run with the calls of a prefix replayed on it: the names (create,
// rename, unlink, folders, truncation) all in order, a write only once its
// file was flushed after it (fsync, fdatasync, syncfs) or when the state
// chooses to keep it.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files/host_files.h"

namespace trov::test {

struct DiskCall {
  enum Kind {
    kCreate,
    kWrite,
    kTruncate,
    kRename,
    kUnlink,
    kMakeFolder,
    kRemoveFolder,
    kSyncFile,
    kSyncAll
  };
  Kind kind;
  int file = 0;       // create, write, truncate, file sync: the file, whatever its name
  std::string path;   // names relative to the game folder
  std::string to;     // rename
  off_t offset = 0;   // write: where; truncate: the length
  std::string bytes;  // write
};

// The game folder before the run and the calls that changed it.
struct Recording {
  std::map<std::string, int> names;  // file name -> file
  std::set<std::string> folders;
  std::map<int, std::shared_ptr<const std::string>> contents;
  std::vector<DiskCall> calls;
  std::map<int, std::vector<size_t>> calls_of_file;  // file -> its calls, in order
  // What the recording could not follow (a link, a file made unseen); a
  // recording is only good without any.
  std::vector<std::string> unrecorded;
};

class RecordingHost : public PosixFiles {
 public:
  // From now on: `root` as it stands is what the disk holds.
  void Start(const std::string& root);
  const Recording& recording() const { return recording_; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override;
  int Truncate(int fd, off_t length) override;
  int Close(int fd) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int Sync(int fd) override;
  int SyncData(int fd) override;
  int SyncFileSystem(const std::string& path) override;

 private:
  // The name under the root, or "" for a path outside it (not recorded).
  std::string Relative(const std::string& path) const;
  void SyncOf(int fd);
  void Note(DiskCall call);

  std::string root_;
  bool recording_on_ = false;
  Recording recording_;
  std::map<std::string, int> live_names_;  // as the calls so far left them
  std::set<std::string> live_folders_;
  std::map<int, int> file_of_fd_;
  int next_file_ = 1;
};

// A folder as a power cut may leave it: names and, built when asked, contents.
class CrashState {
 public:
  CrashState(const Recording& recording, size_t prefix, std::vector<char> applied);
  // Folders and files by name, as `TreeOf` names them.
  const std::map<std::string, int>& files() const { return names_; }
  const std::set<std::string>& folders() const { return folders_; }
  bool Has(const std::string& name) const { return names_.count(name) != 0; }
  // The bytes of a file; "" when there is none.
  std::string Content(const std::string& name) const;

 private:
  const Recording& recording_;
  size_t prefix_;
  std::vector<char> applied_;  // per call of the prefix: does it reach the disk
  std::map<std::string, int> names_;
  std::set<std::string> folders_;
};

// The folder before the run, and after it with every write on the disk.
CrashState StateBeforeTheRun(const Recording& recording);
CrashState StateAfterEveryCall(const Recording& recording);

// The crash states of a recording under both models: for each prefix, every
// unflushed write lost; and for each unflushed write, it alone kept and it
// alone lost. At most `most_prefixes` prefixes spread evenly, and those just
// before and after each rename and flush; at most `most_writes` unflushed
// writes of a prefix, spread evenly with the latest always among them.
struct CrashPlan {
  size_t most_prefixes = 400;
  size_t most_writes = 24;
};
struct CrashCount {
  size_t calls = 0;      // recorded
  size_t prefixes = 0;   // of which states were built
  size_t all_lost = 0;   // states, every unflushed write lost
  size_t one_apart = 0;  // states, one unflushed write kept alone or lost alone
  size_t broken = 0;
  std::string first_problems;  // a few, for the failure message
};
// `check` returns what is wrong with a state, "" when nothing; it runs on
// several threads at once.
CrashCount CheckCrashStates(const Recording& recording, const CrashPlan& plan,
                            const std::function<std::string(const CrashState&)>& check);

}  // namespace trov::test
