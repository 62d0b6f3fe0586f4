#pragma once
// A file rebuilt whole. The new bytes go to a fresh file beside the old one,
// under a name nobody can know beforehand, created exclusively; it takes the
// old file's owner (where the system allows it), group and mode, is flushed
// to the disk and renamed over the old file, and the folder is flushed after
// it. At every moment the name holds the old file or the whole new one.
//
// A name that is a symbolic link stays a link: the file at the end of the
// links is the one replaced, in its own folder. A link to nothing, a folder,
// a pipe or a device is error 75 and nothing is written; so is a group or
// mode that cannot be kept. A file that is new takes the rights of its folder
// (platform/files/new_file_rights.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/fresh_file_writer.h"
#include "platform/files/host_files.h"

namespace trov {

// What becomes of a symbolic link under the name: the file it points at is
// replaced (kFollow), or the link itself, never followed (kReplaceLink).
enum class LinkAtName { kFollow, kReplaceLink };

class WholeFileReplacement {
 public:
  // Makes the fresh file beside the file that `host_path` names (or will
  // name); a file that is new is no more open than `new_file_mode`.
  WholeFileReplacement(HostFiles& host, const std::string& host_path, mode_t new_file_mode = 0666,
                       LinkAtName links = LinkAtName::kFollow);
  // Unless committed, the fresh file is removed and the old one stays.
  ~WholeFileReplacement();
  WholeFileReplacement(const WholeFileReplacement&) = delete;
  WholeFileReplacement& operator=(const WholeFileReplacement&) = delete;

  // What fills the fresh file.
  FreshFileWriter& writer() { return *writer_; }
  void Write(std::string_view bytes) { writer_->Write(bytes); }
  void LeaveHole(off_t length) { writer_->LeaveHole(length); }
  // Flushes the fresh file, renames it over the old one and flushes the folder.
  void Commit();

  // The file that is replaced: `host_path` with its links followed.
  const std::string& replaced_path() const { return replaced_path_; }
  const std::string& fresh_path() const { return fresh_path_; }

 private:
  void TakeOverAttributes(const FileStatus& old_file);
  void Discard() noexcept;

  HostFiles& host_;
  std::string replaced_path_;
  std::string folder_;
  std::string fresh_path_;
  int fd_ = -1;
  std::unique_ptr<FreshFileWriter> writer_;
  bool committed_ = false;
};

// The fresh files' names end so; nothing of the game's ends so.
inline constexpr char kFreshFileSuffix[] = ".trovutil-copy";
// Whether a name is one a fresh file gets: "<name>.<twelve letters>" and the suffix.
bool IsFreshFileName(std::string_view name);

// Replaces the file a DOS name names with `bytes` (created when missing).
// Error 55 when the file is open under a number.
void ReplaceFileWhole(Files& files, std::string_view dos_name, std::string_view bytes);

}  // namespace trov
