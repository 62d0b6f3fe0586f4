/*
 * Walks a DOS name down from the root one component at a time, taking the exact spelling if it
 * exists and otherwise the match that sorts first.
 */
#include "performance/listing_lookup.h"

#include <vector>

namespace trov::test {

ResolvedName ListingResolveDosName(HostFiles& host, const std::string& root,
                                   std::string_view dos_name) {
  std::vector<std::string> parts = SplitDosName(dos_name);
  ResolvedName result;
  std::string path = root;
  std::vector<DirectoryEntry> entries;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = path + "/" + part;
    bool last = i + 1 == parts.size();
    // After a missing folder the remaining parts are appended as spelled, without asking the host
    // again.
    if (!result.parent_missing && host.Exists(exact) != 1) {
      if (host.List(path, entries) == 0) {
        const DirectoryEntry* match = nullptr;
        for (const DirectoryEntry& e : entries) {
          // GAME1.DAT beats Game1.dat, whatever order the host lists them in.
          if (SameNameIgnoringCase(e.name, part) && (!match || e.name < match->name)) match = &e;
        }
        if (match) {
          exact = path + "/" + match->name;
        } else if (!last) {
          result.parent_missing = true;
        }
      } else {
        result.parent_missing = true;
      }
    }
    path = exact;
  }
  result.host_path = path;
  return result;
}

}  // namespace trov::test
