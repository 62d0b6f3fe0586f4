#include "platform/files/held_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace trov {
namespace {

// As the kernel counts links followed in one lookup.
constexpr int kMostLinks = 40;

std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = slash + 1;
  }
  return names;
}

// What the link `name` in `base` holds, when the rule lets it be followed.
// The link is opened itself first, so its owner and its text are of one link.
// -1 with EPERM for a link of another account, with `not_link_errno` when
// `name` is no link at all.
int ReadFollowableLink(int base, const std::string& name, int not_link_errno, std::string& target) {
  int link = ::openat(base, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return -1;
  struct stat st {};
  if (::fstat(link, &st) != 0) {
    CloseKeepingErrno(link);
    return -1;
  }
  if (!S_ISLNK(st.st_mode)) {
    ::close(link);
    errno = not_link_errno;
    return -1;
  }
  if (!MayFollowLinkOf(st.st_uid)) {
    ::close(link);
    errno = EPERM;
    return -1;
  }
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = ::readlinkat(link, "", buffer.data(), buffer.size());
    if (n < 0) {
      CloseKeepingErrno(link);
      return -1;
    }
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  ::close(link);
  return 0;
}

// The folder a link's target lies in, walked by the rule, and its last name.
// An absolute target is walked from "/".
int FolderOfTarget(int base, const std::string& target, int depth, std::string& last) {
  std::vector<std::string> names = NamesOf(target);
  int folder = ::openat(target.starts_with('/') ? AT_FDCWD : base,
                        target.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  if (names.empty()) {
    last = ".";
    return folder;
  }
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    int next = OpenFolderAt(folder, names[i], depth);
    CloseKeepingErrno(folder);
    if (next < 0) return -1;
    folder = next;
  }
  last = names.back();
  return folder;
}

// Where the followable link `name` in `base` leads: the folder its target
// lies in, for the caller to close, and the target's last name. -1 as
// ReadFollowableLink, or with ELOOP past the kernel's count of links.
int LinkTarget(int base, const std::string& name, int not_link_errno, int depth,
               std::string& last) {
  std::string target;
  if (ReadFollowableLink(base, name, not_link_errno, target) != 0) return -1;
  if (depth >= kMostLinks) {
    errno = ELOOP;
    return -1;
  }
  return FolderOfTarget(base, target, depth + 1, last);
}

}  // namespace

void CloseKeepingErrno(int fd) {
  int e = errno;
  ::close(fd);
  errno = e;
}

bool MayFollowLinkOf(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

int OpenFolderAt(int base, const std::string& name, int depth) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::openat(base, name.c_str(), kFlags);
  // A folder the program may pass through but not read is still a folder to
  // work in by name.
  if (fd < 0 && errno == EACCES) {
    fd = ::openat(base, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
  std::string last;
  int folder = LinkTarget(base, name, errno, depth, last);
  if (folder < 0) return -1;
  fd = OpenFolderAt(folder, last, depth + 1);
  CloseKeepingErrno(folder);
  return fd;
}

int OpenFileAt(int base, const std::string& name, int flags, mode_t mode, int depth) {
  int fd;
  do {
    fd = ::openat(base, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 || errno != ELOOP || (flags & O_NOFOLLOW)) return fd;
  std::string last;
  int folder = LinkTarget(base, name, ELOOP, depth, last);
  if (folder < 0) return -1;
  fd = OpenFileAt(folder, last, flags, mode, depth + 1);
  CloseKeepingErrno(folder);
  return fd;
}

int StatusAt(int base, const std::string& name, bool follow, struct stat& st, int depth) {
  if (::fstatat(base, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!follow || !S_ISLNK(st.st_mode)) return 0;
  std::string last;
  int folder = LinkTarget(base, name, EINVAL, depth, last);
  if (folder < 0) return -1;
  int result = StatusAt(folder, last, true, st, depth + 1);
  CloseKeepingErrno(folder);
  return result;
}

HeldFolders::~HeldFolders() {
  for (auto& [key, held] : held_) ::close(held.fd);
  for (Root& root : roots_) {
    if (root.fd >= 0) ::close(root.fd);
  }
}

void HeldFolders::AddRoot(const std::string& root) {
  for (const Root& r : roots_) {
    if (r.path == root) return;
  }
  roots_.push_back(Root{root, -1});
}

HeldFolders::Root* HeldFolders::RootOf(const std::string& path, std::vector<std::string>& names) {
  Root* best = nullptr;
  for (Root& root : roots_) {
    const std::string& r = root.path;
    bool under = path == r || (path.size() > r.size() && path.compare(0, r.size(), r) == 0 &&
                               (path[r.size()] == '/' || r.ends_with('/')));
    if (under && (!best || r.size() > best->path.size())) best = &root;
  }
  if (best) {
    names = NamesOf(path.substr(best->path.size()));
    return best;
  }
  // A path outside the game is walked by the same rule from the top or from
  // the working folder.
  AddRoot(path.starts_with('/') ? "/" : ".");
  best = &roots_.back();
  for (Root& root : roots_) {
    if (root.path == (path.starts_with('/') ? "/" : ".")) best = &root;
  }
  names = NamesOf(path);
  return best;
}

int HeldFolders::Walk(Root& root, const std::vector<std::string>& names, size_t count, int& fd) {
  if (root.fd < 0) {
    root.fd = ::open(root.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root.fd < 0 && errno == EACCES) {
      root.fd = ::open(root.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (root.fd < 0) return -1;
  }
  int folder = root.fd;
  std::string key = std::to_string(&root - roots_.data());
  for (size_t i = 0; i < count; ++i) {
    key += '/';
    key += names[i];
    auto it = held_.find(key);
    if (it == held_.end()) {
      int next = OpenFolderAt(folder, names[i]);
      if (next < 0) return -1;
      it = held_.emplace(key, Held{next}).first;
    }
    folder = it->second.fd;
  }
  fd = folder;
  return 0;
}

int HeldFolders::Locate(const std::string& path, Place& place) {
  std::vector<std::string> names;
  Root* root = RootOf(path, names);
  if (names.empty()) {
    // The root itself: its name in the folder above is not ours to walk.
    place.name = ".";
    return Walk(*root, names, 0, place.folder);
  }
  place.name = names.back();
  return Walk(*root, names, names.size() - 1, place.folder);
}

int HeldFolders::Folder(const std::string& path, int& fd) {
  std::vector<std::string> names;
  Root* root = RootOf(path, names);
  return Walk(*root, names, names.size(), fd);
}

int HeldFolders::HeldAt(const std::string& path, struct stat* status) {
  std::vector<std::string> names;
  Root* root = RootOf(path, names);
  if (names.empty()) {
    if (root->fd < 0 || (status && ::fstat(root->fd, status) != 0)) return -1;
    return root->fd;
  }
  std::string key = std::to_string(root - roots_.data());
  for (const std::string& name : names) key += "/" + name;
  auto it = held_.find(key);
  if (it == held_.end()) return -1;
  // One removed meanwhile is no folder to work in: its name is walked again.
  struct stat st {};
  if (::fstat(it->second.fd, &st) == 0 && st.st_nlink > 0) {
    if (status) *status = st;
    return it->second.fd;
  }
  Forget(key, it);
  return -1;
}

void HeldFolders::Forget(const std::string& path) {
  std::vector<std::string> names;
  Root* root = RootOf(path, names);
  std::string key = std::to_string(root - roots_.data());
  for (const std::string& name : names) key += "/" + name;
  Forget(key, held_.lower_bound(key));
}

void HeldFolders::Forget(const std::string& key, std::map<std::string, Held>::iterator it) {
  while (it != held_.end()) {
    const std::string& k = it->first;
    if (k.compare(0, key.size(), key) != 0) break;
    if (k.size() == key.size() || k[key.size()] == '/') {
      ::close(it->second.fd);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace trov
