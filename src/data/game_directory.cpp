#include "data/game_directory.h"

#include "data/config_file.h"
#include "data/user_record.h"

namespace trov {

bool HoldsGameFiles(Files& files) {
  for (std::string_view name : {kUserLogName, kConfigFileName}) {
    FileStatus status;
    if (files.host().StatusOf(files.Resolve(name).host_path, false, status) == 0) return true;
  }
  return false;
}

}  // namespace trov
