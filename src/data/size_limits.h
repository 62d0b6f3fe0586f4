#pragma once
// The purge and its dry run read the user log and the mail index whole and
// copy every player file into a backup. One larger than its kind can hold
// (kMaxUserLogBytes, kMaxMailIndexBytes, kMaxMailTextBytes,
// kMaxMemoryFileBytes) is refused before any of that starts.

#include <source_location>

#include "platform/files/files.h"

namespace trov {

// Error 75 naming the first such file; files that are missing pass.
void RefuseOversizedPlayerFiles(Files& files,
                                std::source_location where = std::source_location::current());
// The same, and error 75 naming the first of Trov.Log, Trov.CFG and the mail
// files that is a link to nothing, a link of another account, a folder, a pipe
// or a device: a run that writes several files calls it before its first write.
void RefuseUnusableDataFiles(Files& files,
                             std::source_location where = std::source_location::current());

}  // namespace trov
