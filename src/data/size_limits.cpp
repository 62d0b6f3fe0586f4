#include "data/size_limits.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/user_record.h"
#include "platform/failure.h"
#include "platform/folder_files.h"

namespace trov {
namespace {

// A status is all it takes: nothing is opened, so a folder of many memory
// files costs one call each. What is no regular file is left to the open
// that would meet it.
void CheckSize(Files& files, const std::string& host_path, std::string_view dos_name,
               std::int64_t max_bytes) {
  FileStatus status;
  if (files.host().StatusOf(host_path, true, status) != 0 || !status.is_regular) return;
  if (status.size > max_bytes) RaiseTooLarge(dos_name, status.size, max_bytes);
}

void CheckNamed(Files& files, std::string_view dos_name, std::int64_t max_bytes) {
  ResolvedName name = files.Resolve(dos_name);
  if (!name.parent_missing) CheckSize(files, name.host_path, dos_name, max_bytes);
}

}  // namespace

void RefuseOversizedPlayerFiles(Files& files, std::source_location where) {
  CallSite site(where);
  CheckNamed(files, kUserLogName, kMaxUserLogBytes);
  CheckNamed(files, kMailIndexName, kMaxMailIndexBytes);
  CheckNamed(files, kMailTextName, kMaxMailTextBytes);
  constexpr std::string_view kMemoryFolder = "TrovData";
  std::vector<std::string> memory_files = FilesMatching(files, kMemoryFolder, {"Game*.dat"});
  if (memory_files.empty()) return;
  const std::string folder = files.HostPath(kMemoryFolder);
  for (const std::string& name : memory_files) {
    CheckSize(files, folder + "/" + name, std::string(kMemoryFolder) + "\\" + name,
              kMaxMemoryFileBytes);
  }
}

}  // namespace trov
