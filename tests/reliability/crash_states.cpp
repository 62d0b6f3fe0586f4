/*
 * Records the disk calls of a run through a host that passes them on to the real files, then
 * rebuilds from that record what a power cut could leave and hands each such state to a check.
 * `Start` takes the first picture of the folder, the overridden calls append to one `Recording`,
 * and `CheckCrashStates` replays prefixes of it as `CrashState` objects on several threads. Files
 * are tracked by number and not by name, so writes stay with a file through renames. `Start` has
 * to come before the calls that are to be noted, and the recording must stay unchanged while
 * states read it.
 */
#include "reliability/crash_states.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

namespace trov::test {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// True for names strictly below the folder. The test for '/' keeps a neighbour with the same
// beginning out: "save2/x" starts with "save", but has '2' where the slash must be.
bool Under(const std::string& name, const std::string& folder) {
  return name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0 &&
         name[folder.size()] == '/';
}

// A rename of a folder carries every name beneath it.
void RenameBeneath(std::map<std::string, int>& names, const std::string& from,
                   const std::string& to) {
  // Collected apart and inserted after the loop, so the walk never meets a name it has just made.
  // With `from` "save" and `to` "old", "save/a.dat" keeps its tail "/a.dat" and becomes
  // "old/a.dat".
  std::map<std::string, int> moved;
  for (auto it = names.begin(); it != names.end();) {
    if (!Under(it->first, from)) {
      ++it;
      continue;
    }
    moved[to + it->first.substr(from.size())] = it->second;
    it = names.erase(it);
  }
  names.insert(moved.begin(), moved.end());
}

void RenameBeneath(std::set<std::string>& folders, const std::string& from, const std::string& to) {
  std::set<std::string> moved;
  for (auto it = folders.begin(); it != folders.end();) {
    if (!Under(*it, from)) {
      ++it;
      continue;
    }
    moved.insert(to + it->substr(from.size()));
    it = folders.erase(it);
  }
  folders.insert(moved.begin(), moved.end());
}

// Applies one call that changes names to a folder's names.
void ApplyToNames(const DiskCall& call, std::map<std::string, int>& names,
                  std::set<std::string>& folders) {
  // Shared by the live names of the host and the replay in `CrashState`. Writes, truncations and
  // flushes change no name and fall through to the default.
  switch (call.kind) {
    case DiskCall::kCreate:
      names[call.path] = call.file;
      break;
    case DiskCall::kUnlink:
      names.erase(call.path);
      break;
    case DiskCall::kRename:
      // The folder set decides whether this is a folder or a file rename, so it has to be up to
      // date when the call is applied. The folder itself is moved here, because `RenameBeneath`
      // handles only what lies under it.
      if (folders.count(call.path)) {
        folders.erase(call.path);
        folders.insert(call.to);
        RenameBeneath(names, call.path, call.to);
        RenameBeneath(folders, call.path, call.to);
      } else if (auto it = names.find(call.path); it != names.end()) {
        // The number is copied before the erase invalidates the iterator. The assignment then
        // replaces the number of a file already at the target, as a rename over an existing file
        // does.
        int file = it->second;
        names.erase(it);
        names[call.to] = file;
      }
      break;
    case DiskCall::kMakeFolder:
      folders.insert(call.path);
      break;
    case DiskCall::kRemoveFolder:
      folders.erase(call.path);
      break;
    default:
      break;
  }
}

}  // namespace

void RecordingHost::Start(const std::string& root) {
  // `Under` expects a '/' directly after the root, so the root is normalized and loses its
  // trailing slashes; "/tmp/g/" becomes "/tmp/g".
  root_ = fs::path(root).lexically_normal().string();
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  recording_ = Recording{};
  live_names_.clear();
  file_of_fd_.clear();
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = fs::relative(entry.path(), root_).string();
    // Asked before `is_directory`, which follows a link and would report a link to a folder as a
    // folder.
    if (entry.is_symlink()) {
      recording_.unrecorded.push_back(name + " is a link");
    } else if (entry.is_directory()) {
      recording_.folders.insert(name);
    } else {
      // Numbers start at 1, because 0 in a `DiskCall` means that the call belongs to no single
      // file. The counter is not reset by a new `Start`.
      int file = next_file_++;
      recording_.names[name] = file;
      recording_.contents[file] = std::make_shared<const std::string>(ReadWhole(entry.path()));
    }
  }
  // From here the live copies follow each call, while the names and folders in the recording stay
  // as they were at the start: replay begins from those.
  live_names_ = recording_.names;
  live_folders_ = recording_.folders;
  recording_on_ = true;
}

// Works on the text of the path alone, without asking the disk or the working directory, so the
// root and the paths of later calls must be written in the same form. With root "/tmp/g",
// "/tmp/g/TrovData/a" gives "TrovData/a"; the root itself gives "".
std::string RecordingHost::Relative(const std::string& path) const {
  std::string normal = fs::path(path).lexically_normal().string();
  if (!recording_on_ || !Under(normal, root_)) return "";
  return normal.substr(root_.size() + 1);
}

void RecordingHost::Note(DiskCall call) {
  // The index is taken before the append, so it is the position the call is about to get. Indexes
  // in `calls_of_file` therefore rise, which `CrashState::Content` relies on to stop early.
  size_t at = recording_.calls.size();
  if (call.file != 0) recording_.calls_of_file[call.file].push_back(at);
  recording_.calls.push_back(std::move(call));
}

int RecordingHost::Open(const std::string& path, int flags, mode_t mode) {
  std::string name = Relative(path);
  bool known = live_names_.count(name) != 0;
  int fd = PosixFiles::Open(path, flags, mode);
  // Descriptors of folders and of paths outside the root never enter `file_of_fd_`, so later calls
  // on them are passed through without a note.
  if (fd < 0 || name.empty() || (flags & O_DIRECTORY)) return fd;
  if (known) {
    int file = live_names_[name];
    file_of_fd_[fd] = file;
    // Emptying an existing file is noted as a truncation to length 0. A file that is new needs no
    // such note, since it starts empty.
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
      Note({DiskCall::kTruncate, file, name, "", 0, ""});
    }
  } else if (flags & O_CREAT) {
    int file = next_file_++;
    live_names_[name] = file;
    file_of_fd_[fd] = file;
    Note({DiskCall::kCreate, file, name, "", 0, ""});
  } else {
    recording_.unrecorded.push_back(name + " opened, but not seen made");
  }
  return fd;
}

ssize_t RecordingHost::WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  ssize_t written = PosixFiles::WriteAt(fd, buffer, size, offset);
  auto it = file_of_fd_.find(fd);
  // Only the bytes that reached the file are noted: if 100 of 512 were written, the call holds
  // 100. The buffer is copied because the caller may reuse it.
  if (written > 0 && it != file_of_fd_.end()) {
    Note({DiskCall::kWrite, it->second, "", "", offset,
          std::string(static_cast<const char*>(buffer), static_cast<size_t>(written))});
  }
  return written;
}

int RecordingHost::Truncate(int fd, off_t length) {
  int result = PosixFiles::Truncate(fd, length);
  auto it = file_of_fd_.find(fd);
  if (result == 0 && it != file_of_fd_.end()) {
    Note({DiskCall::kTruncate, it->second, "", "", length, ""});
  }
  return result;
}

int RecordingHost::Close(int fd) {
  // The system may give the same descriptor number to the next open, and a mapping left behind
  // would credit that file's writes to this one.
  file_of_fd_.erase(fd);
  return PosixFiles::Close(fd);
}

int RecordingHost::Unlink(const std::string& path) {
  int result = PosixFiles::Unlink(path);
  std::string name = Relative(path);
  if (result == 0 && !name.empty()) {
    live_names_.erase(name);
    // Noted with file 0, since it concerns the name. A descriptor still open keeps its number in
    // `file_of_fd_`, so writes through it are recorded, though this name no longer leads to them.
    Note({DiskCall::kUnlink, 0, name, "", 0, ""});
  }
  return result;
}

int RecordingHost::Rename(const std::string& from, const std::string& to) {
  int result = PosixFiles::Rename(from, to);
  std::string a = Relative(from), b = Relative(to);
  if (result == 0 && !a.empty() && !b.empty()) {
    DiskCall call{DiskCall::kRename, 0, a, b, 0, ""};
    // Goes through the same function as the replay, so a renamed folder moves its files in the
    // live names exactly as it will in a `CrashState`. It must run before the call is moved into
    // `Note`.
    ApplyToNames(call, live_names_, live_folders_);
    Note(std::move(call));
  }
  return result;
}

int RecordingHost::MakeDirectory(const std::string& path) {
  int result = PosixFiles::MakeDirectory(path);
  std::string name = Relative(path);
  if (result == 0 && !name.empty()) {
    live_folders_.insert(name);
    Note({DiskCall::kMakeFolder, 0, name, "", 0, ""});
  }
  return result;
}

int RecordingHost::RemoveDirectory(const std::string& path) {
  int result = PosixFiles::RemoveDirectory(path);
  std::string name = Relative(path);
  if (result == 0 && !name.empty()) {
    live_folders_.erase(name);
    Note({DiskCall::kRemoveFolder, 0, name, "", 0, ""});
  }
  return result;
}

// Reached only after a flush that succeeded; a failed one must not make writes count as durable.
void RecordingHost::SyncOf(int fd) {
  auto it = file_of_fd_.find(fd);
  if (it != file_of_fd_.end()) Note({DiskCall::kSyncFile, it->second, "", "", 0, ""});
}

int RecordingHost::Sync(int fd) {
  int result = PosixFiles::Sync(fd);
  if (result == 0) SyncOf(fd);
  return result;
}

int RecordingHost::SyncData(int fd) {
  int result = PosixFiles::SyncData(fd);
  if (result == 0) SyncOf(fd);
  return result;
}

int RecordingHost::SyncFileSystem(const std::string& path) {
  int result = PosixFiles::SyncFileSystem(path);
  if (result == 0 && recording_on_) Note({DiskCall::kSyncAll, 0, "", "", 0, ""});
  return result;
}

// Keeps a reference to the recording, which must outlive the state. `prefix` may be at most the
// number of calls, and `applied` needs an entry for each call of the prefix. Names are replayed
// here, contents only in `Content`.
CrashState::CrashState(const Recording& recording, size_t prefix, std::vector<char> applied)
    : recording_(recording),
      prefix_(prefix),
      applied_(std::move(applied)),
      names_(recording.names),
      folders_(recording.folders) {
  for (size_t i = 0; i < prefix_; ++i) ApplyToNames(recording_.calls[i], names_, folders_);
}

std::string CrashState::Content(const std::string& name) const {
  auto it = names_.find(name);
  if (it == names_.end()) return "";
  int file = it->second;
  std::string bytes;
  // A file created during the run has no first contents and starts from empty bytes.
  if (auto first = recording_.contents.find(file); first != recording_.contents.end()) {
    bytes = *first->second;
  }
  auto calls = recording_.calls_of_file.find(file);
  if (calls == recording_.calls_of_file.end()) return bytes;
  for (size_t i : calls->second) {
    if (i >= prefix_) break;
    const DiskCall& call = recording_.calls[i];
    if (call.kind == DiskCall::kTruncate) {
      // Truncations take effect even where earlier writes were lost. If "abcd" loses a 3-byte
      // write at 4 and is then cut to 6, the result is "abcd" and two zero bytes.
      bytes.resize(static_cast<size_t>(call.offset));
    } else if (call.kind == DiskCall::kWrite && applied_[i]) {
      size_t end = static_cast<size_t>(call.offset) + call.bytes.size();
      // Grows the file with zeros first, as `replace` throws for a start beyond the end. A 5-byte
      // write at 10 on a 4-byte file makes 15 bytes, with 4 to 9 zero.
      if (bytes.size() < end) bytes.resize(end);
      bytes.replace(static_cast<size_t>(call.offset), call.bytes.size(), call.bytes);
    }
  }
  return bytes;
}

CrashState StateAfterEveryCall(const Recording& recording) {
  return CrashState(recording, recording.calls.size(),
                    std::vector<char>(recording.calls.size(), 1));
}

CrashState StateBeforeTheRun(const Recording& recording) { return CrashState(recording, 0, {}); }

namespace {

// Up to `most` of `items`, spread evenly, the last always among them.
template <typename T>
std::vector<T> SpreadEvenly(const std::vector<T>& items, size_t most) {
  // A limit of 0 means no limit.
  if (items.size() <= most || most == 0) return items;
  std::vector<T> chosen;
  for (size_t k = 0; k < most; ++k) {
    // For 10 items and a limit of 4 the indexes are 9 * k / 3: 0, 3, 6 and 9. There are more items
    // than places, so the step is above 1 and no item comes twice.
    chosen.push_back(items[(items.size() - 1) * k / (most - 1)]);
  }
  return chosen;
}

std::string DescribeCall(const Recording& recording, size_t i) {
  const DiskCall& call = recording.calls[i];
  // Gives the name a file had at the start or when it was created, not the one a later rename gave
  // it.
  auto name_of = [&](int file) {
    for (const auto& [name, f] : recording.names) {
      if (f == file) return name;
    }
    for (const DiskCall& c : recording.calls) {
      if (c.kind == DiskCall::kCreate && c.file == file) return c.path;
    }
    return std::string("?");
  };
  // Indexed by `DiskCall::Kind`, so the order must follow that enum.
  static const char* const kKinds[] = {"create",        "write",  "truncate",
                                       "rename",        "unlink", "make folder",
                                       "remove folder", "flush",  "syncfs"};
  std::string text = "call " + std::to_string(i + 1) + " (" + kKinds[call.kind];
  if (call.file != 0) text += " " + name_of(call.file);
  if (!call.path.empty() && call.file == 0) text += " " + call.path;
  if (!call.to.empty()) text += " to " + call.to;
  if (call.kind == DiskCall::kWrite) {
    text +=
        " at " + std::to_string(call.offset) + ", " + std::to_string(call.bytes.size()) + " bytes";
  }
  return text + ")";
}

struct Task {
  size_t prefix;
  long write = -1;    // the unflushed write this state is about; -1 for none
  bool kept = false;  // it alone kept, or it alone lost
};

}  // namespace

CrashCount CheckCrashStates(const Recording& recording, const CrashPlan& plan,
                            const std::function<std::string(const CrashState&)>& check) {
  const std::vector<DiskCall>& calls = recording.calls;
  const size_t n = calls.size();
  // The first flush after each write that makes it durable.
  constexpr size_t kNever = std::numeric_limits<size_t>::max();
  // Holds the index of the flush, not just a mark, so one pass serves all prefixes. A write at 2
  // flushed by call 5 is still open in prefix 5, which ends with call 4, and durable from prefix 6
  // on.
  std::vector<size_t> durable_at(n, kNever);
  {
    std::map<int, std::vector<size_t>> waiting;  // file -> its writes not yet flushed
    for (size_t i = 0; i < n; ++i) {
      const DiskCall& call = calls[i];
      if (call.kind == DiskCall::kWrite) waiting[call.file].push_back(i);
      if (call.kind == DiskCall::kSyncFile) {
        for (size_t w : waiting[call.file]) durable_at[w] = i;
        waiting[call.file].clear();
      }
      if (call.kind == DiskCall::kSyncAll) {
        for (auto& [file, writes] : waiting) {
          for (size_t w : writes) durable_at[w] = i;
          writes.clear();
        }
      }
    }
  }
  std::vector<size_t> prefixes(n + 1);
  for (size_t p = 0; p <= n; ++p) prefixes[p] = p;
  prefixes = SpreadEvenly(prefixes, plan.most_prefixes);
  // Where the disk's order matters most: just before and after each rename
  // and each flush, whatever the spread leaves out.
  for (size_t i = 0; i < n; ++i) {
    DiskCall::Kind kind = calls[i].kind;
    if (kind == DiskCall::kRename || kind == DiskCall::kSyncFile || kind == DiskCall::kSyncAll) {
      // Prefix `i` ends just before call `i`, and `i + 1` includes it. The repeats this brings are
      // removed below, after the sort that `unique` needs.
      prefixes.push_back(i);
      prefixes.push_back(i + 1);
    }
  }
  std::sort(prefixes.begin(), prefixes.end());
  prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());

  CrashCount count;
  count.calls = n;
  count.prefixes = prefixes.size();
  std::vector<Task> tasks;
  for (size_t p : prefixes) {
    tasks.push_back({p});
    ++count.all_lost;
    std::vector<long> unflushed;
    for (size_t i = 0; i < p; ++i) {
      if (calls[i].kind == DiskCall::kWrite && durable_at[i] >= p) {
        unflushed.push_back(static_cast<long>(i));
      }
    }
    // The limit applies to each prefix separately. With a single unflushed write, losing it alone
    // gives the same state as losing all, and both are counted.
    for (long w : SpreadEvenly(unflushed, plan.most_writes)) {
      tasks.push_back({p, w, true});
      tasks.push_back({p, w, false});
      count.one_apart += 2;
    }
  }

  std::atomic<size_t> next{0};
  std::atomic<size_t> broken{0};
  std::mutex problems_lock;
  std::vector<std::string> problems;
  auto work = [&] {
    // The atomic counter gives each task to exactly one thread.
    for (size_t t; (t = next++) < tasks.size();) {
      const Task& task = tasks[t];
      std::vector<char> applied(task.prefix, 1);
      for (size_t i = 0; i < task.prefix; ++i) {
        // Only writes still unflushed at this prefix are in question. With 3 and 7 unflushed and
        // the task about 7, `kept` keeps 7 and loses 3, and otherwise 3 stays and 7 is lost; with
        // -1 both are lost.
        if (calls[i].kind != DiskCall::kWrite || durable_at[i] < task.prefix) continue;
        bool is_it = static_cast<long>(i) == task.write;
        applied[i] = task.write >= 0 && (task.kept ? is_it : !is_it);
      }
      // Runs outside the lock so that checks proceed in parallel. It must report by its return
      // value, as an exception leaving a thread ends the process.
      std::string wrong = check(CrashState(recording, task.prefix, std::move(applied)));
      if (wrong.empty()) continue;
      ++broken;
      std::lock_guard<std::mutex> hold(problems_lock);
      // `broken` counts on, but only five texts are stored. Which five depends on how the threads
      // run.
      if (problems.size() >= 5) continue;
      std::string where = task.prefix == 0 ? std::string("before any call")
                                           : "after " + DescribeCall(recording, task.prefix - 1);
      std::string which = task.write < 0
                              ? "every unflushed write lost"
                              : std::string(task.kept ? "only " : "all but ") +
                                    DescribeCall(recording, static_cast<size_t>(task.write)) +
                                    " of the unflushed writes kept";
      problems.push_back(where + ", " + which + ":" + wrong);
    }
  };
  std::vector<std::thread> threads;
  // `hardware_concurrency` may return 0 when the number is unknown, and no task would run without
  // a worker.
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned k = 0; k < workers; ++k) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  count.broken = broken;
  for (const std::string& problem : problems) count.first_problems += "\n  " + problem;
  return count;
}

}  // namespace trov::test
