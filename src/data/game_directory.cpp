/*
 * Recognises a game folder by either of two file names.
 */
#include "data/game_directory.h"

#include "data/config_file.h"
#include "data/user_record.h"

namespace trov {

bool IsGameDirectory(Files& files) {
  return files.Exists(kUserLogName) || files.Exists(kConfigFileName);
}

}  // namespace trov
