#pragma once
// Paths inside the game walked one name at a time from folders held open, so
// that a folder swapped for a link in the middle of a run changes nothing: once
// walked to, a folder is the one its name stands for until the program itself
// renames or removes it, whatever another program does to the name. A
// symbolic link on the way, or at the end where it is to be followed, is
// followed only when the account the program runs as, or root, owns it (the
// kernel's rule for links in shared folders, applied in every folder); any
// other link is EPERM. Links inside a link's target are held to the same rule.

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace trov {

// Whether a link of `owner` may be followed by this process.
bool MayFollowLinkOf(uid_t owner);
// What the program says of a link it refuses to follow.
inline constexpr const char* kForeignLink =
    "a symbolic link of another account, not followed (only the runner's and root's are)";

class HeldFolders {
 public:
  HeldFolders() = default;
  ~HeldFolders();
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;

  // Paths under `root` are walked from it from now on. The root's own path is
  // taken as the sysop gave it, links and all; it is opened on first use.
  void AddRoot(const std::string& root);

  // Where a path's last name lies. `folder` stays held (not the caller's to
  // close). A path under no root is walked from "/" or the working folder by
  // the same rule. -1 with errno when a folder on the way is missing, not a
  // folder, or a link the rule refuses (EPERM).
  struct Place {
    int folder = -1;
    std::string name;  // "." for a root itself
  };
  int Locate(const std::string& path, Place& place);
  // The folder a path names, a final link followed by the rule; held.
  int Folder(const std::string& path, int& fd);
  // The descriptor of the folder `path` names when it is held already, else -1:
  // what stands under its name then is no longer asked. `status`, when given,
  // gets the folder's status from the same look.
  int HeldAt(const std::string& path, struct stat* status = nullptr);
  // Drops what is held at `path` and below: the program renamed or removed it.
  void Forget(const std::string& path);

 private:
  struct Held {
    int fd = -1;
  };
  struct Root {
    std::string path;
    int fd = -1;
  };
  // The root `path` lies under and the names below it.
  Root* RootOf(const std::string& path, std::vector<std::string>& names);
  // The folder at `names` below a root, held and cached under `key`.
  int Walk(Root& root, const std::vector<std::string>& names, size_t count, int& fd);
  // Drops the folder under `key` and those below it, from `it` on.
  void Forget(const std::string& key, std::map<std::string, Held>::iterator it);

  std::vector<Root> roots_;
  std::map<std::string, Held> held_;  // root index and names -> folder
};

// The same walking for single calls, from any folder descriptor. Each returns
// a new descriptor, -1 with errno on failure.
//  - The folder `name` in `base`, a link followed by the rule.
int OpenFolderAt(int base, const std::string& name, int depth = 0);
//  - `flags` as for openat, O_NONBLOCK added; a final link followed by the
//    rule unless `flags` holds O_NOFOLLOW.
int OpenFileAt(int base, const std::string& name, int flags, mode_t mode, int depth = 0);
// fstatat of `name` in `base`; a final link followed by the rule when `follow`.
int StatusAt(int base, const std::string& name, bool follow, struct stat& st, int depth = 0);
// Closes a descriptor on a failure's way out, so the failure's errno stays.
void CloseKeepingErrno(int fd);

}  // namespace trov
