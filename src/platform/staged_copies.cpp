/*
 * Works in two passes, copying everything under staged names and then renaming. Each staged name
 * is its target's path plus a suffix, which keeps both in one folder for the rename.
 */
#include "platform/staged_copies.h"

#include <cerrno>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "platform/file_copy.h"

namespace trov {
namespace {

constexpr char kStaged[] = ".trovutil-restore";

void RemoveStaged(HostFiles& host, const std::vector<std::string>& staged, size_t from) {
  for (size_t i = from; i < staged.size(); ++i) host.Unlink(staged[i]);
}

}  // namespace

void ReplaceFromCopies(Files& files, const std::vector<CopyIntoPlace>& copies) {
  HostFiles& host = files.host();
  std::vector<std::string> targets, staged;
  try {
    for (const CopyIntoPlace& copy : copies) {
      ResolvedName target = ResolveDosName(host, files.root(), copy.to_dos);
      targets.push_back(target.host_path);
      staged.push_back(target.host_path + kStaged);
      // The name is already in staged, so a copy that fails half-way is removed as well.
      CopyDosFileToHostPath(files, copy.from_dos, staged.back());
    }
  } catch (const Failure&) {
    RemoveStaged(host, staged, 0);
    throw;
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (host.Rename(staged[i], targets[i]) != 0) {
      // Saved first, as the unlinks may change errno. Removal starts at i because the earlier
      // copies have already been renamed.
      int e = errno;
      RemoveStaged(host, staged, i);
      Raise(ErrorCodeForErrno(e, false), "restore " + copies[i].to_dos + ": " + std::strerror(e));
    }
  }
}

}  // namespace trov
