#pragma once
// The purge and its dry run read the user log and the mail index whole, and
// the purge copies player files into a backup. One larger than its kind can
// hold (kMaxUserLogBytes, kMaxMailIndexBytes, kMaxMailTextBytes,
// kMaxMemoryFileBytes) is refused before any of that starts.

#include <source_location>

#include "platform/files/files.h"

namespace trov {

// Error 75 naming the first such file; files that are missing pass.
void RefuseOversizedPlayerFiles(Files& files,
                                std::source_location where = std::source_location::current());
// The same for the user log, Trov.CFG and the mail files, and error 75 naming
// the first of them that is a link to nothing, a link of another account, a
// folder, a pipe or a device: a run that writes several files calls it before
// its first write. Memory files are left to the backup, which checks those it
// copies: a night's purge copies a few of many thousands.
void RefuseUnusableDataFiles(Files& files,
                             std::source_location where = std::source_location::current());

}  // namespace trov
