#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace trov {

// Copies a file whole: the target is replaced as WholeFileReplacement does
// (platform/whole_file.h), so it is always the old file or the whole new one,
// keeps its owner, group and mode, and a link stays a link. Error 53 when
// there is no such file to copy, 75 when the source is not a regular file.
void CopyDosFile(Files& files, std::string_view from_dos, std::string_view to_dos);
// The same to a host path taken as it is: no other spelling of the name is
// looked for, which for a folder of many files saves listing it on every copy.
void CopyDosFileToHostPath(Files& files, std::string_view from_dos, const std::string& to_path);

}  // namespace trov
