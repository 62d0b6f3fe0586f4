#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/whole_file.h"

namespace trov {

// Copies a file whole: the target is replaced as WholeFileReplacement does
// (platform/files/whole_file.h), so it is always the old file or the whole new one,
// keeps its owner, group and mode, and a link stays a link. Error 53 when
// there is no such file to copy, 75 when the source is not a regular file (a
// link to one included).
void CopyDosFile(Files& files, std::string_view from_dos, std::string_view to_dos);
// The same to a host path taken as it is: no other spelling of the name is
// looked for, which for a folder of many files saves listing it on every copy.
void CopyDosFileToHostPath(Files& files, std::string_view from_dos, const std::string& to_path);
// The copy of a file, made beside `to_path` but not yet in its place:
// Commit puts it there, and without that it goes. The source must be a
// regular file, not a link to one.
std::unique_ptr<WholeFileReplacement> StageCopy(Files& files, std::string_view from_dos,
                                                const std::string& to_path, LinkAtName links);
// Copies the files `names` of `from_folder` ("" for the game's own), spelt
// as the host spells them (regular files, as FilesMatching gives them), into
// `to_folder`, a folder just made that nothing takes for finished until its
// caller renames it: each copy is made under its final name, exclusively, and
// is not flushed on its own; anything already under a name is error 58. A copy
// takes the rights of the folder, but is no more open than its source.
// FlushNewFolders, then a rename of the folder, makes the copies count.
void CopyFilesIntoNewFolder(Files& files, std::string_view from_folder,
                            const std::vector<std::string>& names, std::string_view to_folder);
// The same for one file whose bytes the caller has read already: `bytes` go
// into `to_folder` as `name`, no more open than the file `like_dos`.
void WriteCopyIntoNewFolder(Files& files, std::string_view like_dos, std::string_view bytes,
                            std::string_view to_folder, const std::string& name);
// Flushes to the disk every file written into `folders` (all on one file
// system), in one wait for the whole file system rather than one per file,
// then each folder's own entries.
void FlushNewFolders(Files& files, const std::vector<std::string>& folders);

}  // namespace trov
