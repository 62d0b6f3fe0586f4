#pragma once
// The run after a stopped one: the files a stop left, laid out afresh and
// purged unattended on a host that fails nothing, and what such a run must
// not leave behind.

#include <string>

#include "reliability/fault_game.h"

namespace trov::test {

// `stopped` purged again. With `everyone_seen_today` every record's last
// visit becomes the test clock's day first, so a log of made-up records
// loses nobody and the run only mends and compacts. A missing Trov.CFG is
// given one.
struct NextRun {
  int status = -1;
  FileTree after;  // TrovBackup left out
};
NextRun PurgedAgain(const FileTree& stopped, bool everyone_seen_today);

// What a run that mends must not leave: a work file of a stopped run, a
// letter in two slots, a player in use with a letter waiting and MailWaiting
// 0, a free record of the log that still owns a letter or a memory file.
// Empty when none.
std::string TracesLeft(const FileTree& game);

}  // namespace trov::test
