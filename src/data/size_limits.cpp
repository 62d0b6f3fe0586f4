/*
 * Checks files by their status before other work starts, and raises an error at the first that
 * will not do. The looser pass weighs sizes only, memory files included, and lets through what is
 * missing or not a regular file. The stricter pass also refuses such odd kinds and broken links,
 * but leaves memory files out.
 */
#include "data/size_limits.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "data/config_file.h"
#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/user_record.h"
#include "platform/failure.h"
#include "platform/files/folder_files.h"

namespace trov {
namespace {

// A status is all it takes: nothing is opened, so a folder of many memory
// files costs one call each.
void CheckSize(Files& files, const std::string& host_path, std::string_view dos_name,
               std::int64_t max_bytes) {
  FileStatus status;
  // The status is taken through links, so the size weighed is that of the target. A failed status
  // passes here, whatever its cause.
  if (files.host().StatusOf(host_path, true, status) != 0 || !status.is_regular) return;
  if (status.size > max_bytes) RaiseTooLarge(dos_name, status.size, max_bytes);
}

void CheckNamed(Files& files, std::string_view dos_name, std::int64_t max_bytes) {
  ResolvedName name = files.Resolve(dos_name);
  // With no parent folder there can be no file, which counts as missing.
  if (!name.parent_missing) CheckSize(files, name.host_path, dos_name, max_bytes);
}

// A data file is a regular file, a link of the runner's or root's to one, or
// missing; anything else found now, not once players are gone.
void CheckKindAndSize(Files& files, std::string_view dos_name, std::int64_t max_bytes) {
  ResolvedName name = files.Resolve(dos_name);
  if (name.parent_missing) return;
  HostFiles& host = files.host();
  const std::string what(dos_name);
  FileStatus status;
  if (host.StatusOf(name.host_path, true, status) != 0) {
    // Saved at once, because the second StatusOf and the string building below may change errno.
    int e = errno;
    if (e == EPERM) Raise(error_code::kPathFileAccessError, what + ": " + kForeignLink);
    FileStatus link;
    // ENOENT through the link, while the name itself has a status, means that the target is gone.
    // ENOENT both ways is a missing file, which passes.
    if (e == ENOENT && host.StatusOf(name.host_path, false, link) == 0) {
      Raise(error_code::kPathFileAccessError, what + ": a link to nothing");
    }
    if (e == ENOENT) return;
    // Other failures are raised, not taken for a missing file as CheckSize does.
    Raise(ErrorCodeForErrno(e, true), what + ": " + std::strerror(e));
  }
  if (!status.is_regular) {
    Raise(error_code::kPathFileAccessError,
          what + (status.is_directory ? ": a folder" : ": not a regular file"));
  }
  if (status.size > max_bytes) RaiseTooLarge(dos_name, status.size, max_bytes);
}

void CheckMemoryFiles(Files& files) {
  constexpr std::string_view kMemoryFolder = "TrovData";
  std::vector<std::string> memory_files = FilesMatching(files, kMemoryFolder, {"Game*.dat"});
  if (memory_files.empty()) return;
  const std::string folder = files.HostPath(kMemoryFolder);
  for (const std::string& name : memory_files) {
    // The folder is resolved once and the names found in it are joined on, so no file needs a
    // Resolve of its own. The DOS spelling serves only the error message.
    CheckSize(files, folder + "/" + name, std::string(kMemoryFolder) + "\\" + name,
              kMaxMemoryFileBytes);
  }
}

}  // namespace

void RefuseOversizedPlayerFiles(Files& files, std::source_location where) {
  CallSite site(where);
  CheckNamed(files, kUserLogName, kMaxUserLogBytes);
  CheckNamed(files, kMailIndexName, kMaxMailIndexBytes);
  CheckNamed(files, kMailTextName, kMaxMailTextBytes);
  CheckMemoryFiles(files);
}

void RefuseUnusableDataFiles(Files& files, std::source_location where) {
  CallSite site(where);
  CheckKindAndSize(files, kUserLogName, kMaxUserLogBytes);
  CheckKindAndSize(files, kConfigFileName, kMaxConfigBytes);
  CheckKindAndSize(files, kMailIndexName, kMaxMailIndexBytes);
  CheckKindAndSize(files, kMailTextName, kMaxMailTextBytes);
}

}  // namespace trov
