#pragma once
// Before a purge deletes anything, the players' files are copied into
// TrovBackup\yyyymmdd-hhmmss; the seven newest such folders are kept.

#include <string>

#include "shell/console/context.h"

namespace trov {

inline constexpr char kBackupFolder[] = "TrovBackup";
inline constexpr int kBackupsKept = 7;

// "yyyymmdd-hhmmss" from the clock's mm-dd-yyyy and hh:mm:ss.
std::string BackupStamp(const std::string& date, const std::string& time);

class PurgeBackup {
 public:
  explicit PurgeBackup(Context& cx) : cx_(cx) {}
  // The first call copies Trov.Log, MailCntl.dat, Mail.dat and every
  // TrovData\Game*.dat that exists; later calls do nothing.
  void MakeOnce();
  bool made() const { return made_; }

 private:
  Context& cx_;
  bool made_ = false;
};

}  // namespace trov
