#pragma once
// What a run that was stopped (a kill, a failure, a power cut) can leave in
// the game's files, found before a run writes and mended one write at a time:
//
// - a letter in two slots (a compaction pass stopped between writing the
//   letter into the hole and freeing its old slot): two live index records
//   alike in every byte but their line numbers, whose seven line records are
//   alike too. The lowest slot keeps the letter; the others are freed.
// - a letter to or from a free record of the log (a deleted player whose
//   letters outlived the record): freed, as the player's deletion would have.
// - the memory file of a free record: removed, likewise.
// - a player in use with a letter waiting and MailWaiting 0: the flag is set.
//   A flag set without a letter is left (the game may rely on it).
// - the program's own work files left beside the game's (leftover_files.h).
//
// A free slot of the mail index belongs to nobody: only InUse 1 makes a
// letter, so a free slot's other bytes are nothing to mend. Each mend is one
// write or one removal; a run stopped among them leaves the rest to be found
// again by the next.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/context.h"
#include "platform/files/files.h"
#include "platform/files/folder_files.h"

namespace trov {

class UserLogImage;

struct Trace {
  enum class Kind {
    kLeftoverFile,
    kLetterTwice,
    kLetterOfFreeRecord,
    kFlagMissing,
    kMemoryOfFreeRecord
  };
  Kind kind = Kind::kLeftoverFile;
  std::int64_t slot = 0;       // the slot to free
  std::int64_t kept_slot = 0;  // the slot that keeps a letter standing twice
  std::int64_t user = 0;
  std::string folder;  // of a file to remove, "" for the game's own
  std::string name;
};

enum class TraceScope {
  kAll,
  kFilesOnly,  // the work files: a run that deletes every player's files
};

// Reads and changes nothing; the user log is read from the file unless the
// run's image of it is given, and TrovData is listed unless the run's
// listing of it is.
std::vector<Trace> FindTraces(Files& files, TraceScope scope = TraceScope::kAll,
                              const UserLogImage* log = nullptr,
                              const FolderListing* memory_folder = nullptr);

// The trace's line in the purge's report.
std::string MendLine(const Trace& trace);

// Mends them in the order found, through the open user log when one is given;
// with AutoMode 1 (the purge's report) each mend prints its line, otherwise
// they are silent. Marks the run's traces as mended. With `log`, the run's
// image of the open log, flags are set through it.
void MendTraces(Context& cx, const std::vector<Trace>& traces,
                std::optional<int> log_file = std::nullopt, UserLogImage* log = nullptr);

// Finds and mends, the first time a run is about to write; later calls of the
// same run do nothing, as only a stopped run leaves traces.
void MendTracesOnce(Context& cx, std::optional<int> log_file = std::nullopt);

}  // namespace trov
