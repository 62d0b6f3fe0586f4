#include "platform/file_copy.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/failure.h"

namespace trov {
namespace {

[[noreturn]] void RaiseHost(int e, bool opening, const std::string& what) {
  Raise(ErrorCodeForErrno(e, opening), what + ": " + std::strerror(e));
}

}  // namespace

void CopyDosFile(Files& files, std::string_view from_dos, std::string_view to_dos) {
  ResolvedName to = ResolveDosName(files.host(), files.root(), to_dos);
  if (to.parent_missing) Raise(error_code::kPathNotFound, "copy to " + std::string(to_dos));
  CopyDosFileToHostPath(files, from_dos, to.host_path);
}

void CopyDosFileToHostPath(Files& files, std::string_view from_dos, const std::string& to_path) {
  HostFiles& host = files.host();
  ResolvedName from = ResolveDosName(host, files.root(), from_dos);
  std::string temporary = to_path + ".trovutil-copy";
  int in = host.Open(from.host_path, O_RDONLY, 0);
  if (in < 0) {
    int e = errno;
    Raise(ErrorCodeForErrno(e, true, from.parent_missing),
          "copy " + std::string(from_dos) + ": " + std::strerror(e));
  }
  int out = host.Open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    int e = errno;
    host.Close(in);
    RaiseHost(e, true, "copy to " + to_path);
  }
  std::vector<char> buffer(65536);
  off_t offset = 0;
  int failure = 0;
  while (true) {
    ssize_t n = host.ReadAt(in, buffer.data(), buffer.size(), offset);
    if (n < 0) {
      failure = errno;
      break;
    }
    if (n == 0) break;
    if (host.WriteAt(out, buffer.data(), static_cast<size_t>(n), offset) < 0) {
      failure = errno;
      break;
    }
    offset += n;
  }
  host.Close(in);
  if (host.Close(out) != 0 && failure == 0) failure = errno;
  if (failure == 0 && host.Rename(temporary, to_path) != 0) failure = errno;
  if (failure != 0) {
    host.Unlink(temporary);
    RaiseHost(failure, false, "copy to " + to_path);
  }
}

}  // namespace trov
