#pragma once
// DOS file names on a host that tells letter case apart: "TrovData\TROV5.DAT"
// finds trovdata/Trov5.dat. Names stay inside the working directory.

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/host_files.h"
#include "platform/files/name_index.h"

namespace trov {

// The components of a DOS name split at "\"; error 64 for an empty name, an
// empty component, ".", "..", a drive letter, a leading "\" or a component
// with more than one point (as "Trov5.5.DAT" from a level typed as 5.5).
std::vector<std::string> SplitDosName(std::string_view dos_name);

// Equal without regard to the letter case of A-Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// DOS wildcard match of a file name against a pattern: name and extension are
// matched separately; "*" takes the rest of its part, "?" one character or
// none at the end of the part.
bool MatchesDosPattern(std::string_view pattern, std::string_view file_name);

struct ResolvedName {
  std::string host_path;
  bool parent_missing = false;  // a folder on the way does not exist
};

// HostFiles::IsDirectory, a link that may not be followed being error 75
// naming `dos_name`.
int IsFolderOrRefused(HostFiles& host, const std::string& path, std::string_view dos_name);

// Each component matched against what exists (a link on the way that may not
// be followed is error 75): an exact spelling first, then any letter case; a
// component that matches nothing keeps its spelling.
ResolvedName ResolveDosName(HostFiles& host, const std::string& root, std::string_view dos_name);
// The same, searching folders through an index that outlives the call.
ResolvedName ResolveDosName(HostFiles& host, const std::string& root, std::string_view dos_name,
                            NameIndex& index);

}  // namespace trov
