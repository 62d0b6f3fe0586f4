#pragma once
// The name lookup as it was before folders were indexed: every component that
// is not found under its own spelling lists its folder afresh. The indexed
// lookup must give the same answer for every name.

#include <string>
#include <string_view>

#include "platform/files/dos_names.h"
#include "platform/files/host_files.h"

namespace trov::test {

ResolvedName ListingResolveDosName(HostFiles& host, const std::string& root,
                                   std::string_view dos_name);

}  // namespace trov::test
