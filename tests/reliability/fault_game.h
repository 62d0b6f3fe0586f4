#pragma once
// A small game directory for the fault sweeps: the configuration, a log of
// the sysop and three players, letters, two levels with their memory files
// and a drawing for the converter. Every operation the sweeps drive finds
// what it works on here.

#include <functional>
#include <map>
#include <string>

#include "reliability/fault_host.h"
#include "support/test_machine.h"

namespace trov::test {

// User numbers in the log.
inline constexpr int kSysopUser = 1, kMarla = 2, kBodo = 3, kWick = 4;

// `idle_player`: Bodo was last seen 400 days ago (the purge deletes him);
// otherwise every player was seen today.
void WriteFaultGame(TestMachine& tm, bool idle_player);

// Every file and folder under a folder by relative name; a folder's content
// is a marker that no file holds.
using FileTree = std::map<std::string, std::string>;
FileTree TreeOf(const std::filesystem::path& folder);
inline constexpr char kFolderMark[] = "\x01<folder>\x01";

// `operation` run on `tm` with file call `k` of `host` armed to fail (0:
// none): the files as a kill just before the call leaves them, and as the
// run leaves them once every file is closed.
struct StoppedRun {
  FileTree at_kill, after;
  int calls = 0;
  bool failed = false;  // the operation ended in a failure
};
StoppedRun RunStopped(FaultHost& host, TestMachine& tm, int k, int error, FaultKind kind,
                      const std::function<void()>& operation);

}  // namespace trov::test
