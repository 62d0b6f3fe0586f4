#pragma once

#include <string>

#include "console/context.h"

namespace trov {

// Lists TrovBackup folders newest first, each with its date, the number of
// players its Trov.Log holds, the bytes it holds and, from its manifest, the
// players the run deleted; returns 0.
int ListBackups(Context& cx);

// Puts back every file the backup `stamp` holds, exactly, after first making a
// backup of the present state. A backup whose manifest says it holds what the
// run changed puts back just the files it names and removes those it names as
// absent then; the rest of the game is left alone. From a backup of the whole
// game (or one without a manifest), the files every backup holds when they
// exist (Trov.Log, Mail*.dat, Patch*.dat, Junk*.*, TrovData\Game*.dat) and this
// one does not are removed, so the players, their letters and their memory
// files are again as they were together. A manifest that cannot be read, or
// that names a file the folder lacks, is refused on stderr with 1. Prints what it restored; returns
// 0. An unknown stamp: a one-line message on stderr naming it plus "Try 'trovutil --help'" and
// returns 2, touching nothing. A backup folder that is a link, or holds a link (or a pipe, a
// device) among its files or in place of its TrovData, is error 75 before anything is written; one
// without Trov.Log, which every backup holds, is refused on stderr with 1, touching nothing. A
// failure on the way is thrown as the usual Failure, with every file either restored or as it was.
int RestoreBackup(Context& cx, const std::string& stamp);

}  // namespace trov
