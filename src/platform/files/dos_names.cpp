#include "platform/files/dos_names.h"

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"

namespace trov {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// A "?" past the end of the text matches the blank that pads a DOS name, so
// "Trov?.dat" takes Trov.dat as well as Trov5.dat.
bool GlobPart(std::string_view pattern, std::string_view text) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (p == '?') continue;
    if (i >= text.size() || Fold(p) != Fold(text[i])) return false;
  }
  return pattern.size() >= text.size();
}

void SplitExtension(std::string_view name, std::string_view& base, std::string_view& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

std::vector<std::string> SplitDosName(std::string_view dos_name) {
  std::vector<std::string> parts;
  if (dos_name.empty()) Raise(error_code::kBadFileName, "empty file name");
  size_t start = 0;
  while (true) {
    size_t end = dos_name.find('\\', start);
    std::string part(dos_name.substr(start, end == std::string_view::npos ? end : end - start));
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
        part.find(':') != std::string::npos || part.find('\0') != std::string::npos ||
        std::count(part.begin(), part.end(), '.') > 1) {
      Raise(error_code::kBadFileName, "bad file name " + std::string(dos_name));
    }
    parts.push_back(std::move(part));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view file_name) {
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitExtension(pattern, pattern_base, pattern_ext);
  SplitExtension(file_name, name_base, name_ext);
  if (pattern.find('.') == std::string_view::npos) {
    // "Junk*" alone names files without an extension, as on DOS.
    return GlobPart(pattern_base, name_base) && name_ext.empty();
  }
  return GlobPart(pattern_base, name_base) && GlobPart(pattern_ext, name_ext);
}

namespace {

// Whether a path names anything; a link on the way that may not be followed
// stops the lookup with error 75 naming the file.
int ExistsOrRefused(HostFiles& host, const std::string& path, std::string_view dos_name) {
  int answer = host.Exists(path);
  if (answer < 0 && errno == EPERM) {
    Raise(error_code::kPathFileAccessError, std::string(dos_name) + ": " + kForeignLink);
  }
  return answer;
}

}  // namespace

int IsFolderOrRefused(HostFiles& host, const std::string& path, std::string_view dos_name) {
  int answer = host.IsDirectory(path);
  if (answer < 0 && errno == EPERM) {
    Raise(error_code::kPathFileAccessError, std::string(dos_name) + ": " + kForeignLink);
  }
  return answer;
}

ResolvedName ResolveDosName(HostFiles& host, const std::string& root, std::string_view dos_name) {
  NameIndex once;
  return ResolveDosName(host, root, dos_name, once);
}

ResolvedName ResolveDosName(HostFiles& host, const std::string& root, std::string_view dos_name,
                            NameIndex& index) {
  std::vector<std::string> parts = SplitDosName(dos_name);
  ResolvedName result;
  std::string path = root;
  if (parts.size() > 1) {
    // Spelt as it stands all the way down, every folder on the way is found
    // as spelt too: one look instead of one per part.
    std::string exact = root;
    for (const std::string& part : parts) exact += "/" + part;
    if (ExistsOrRefused(host, exact, dos_name) == 1) {
      result.host_path = exact;
      return result;
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = path + "/" + part;
    bool last = i + 1 == parts.size();
    if (!result.parent_missing && ExistsOrRefused(host, exact, dos_name) != 1) {
      // Of several spellings the lowest in byte order wins, so the choice
      // never depends on the order the folder lists them in.
      std::string spelling;
      switch (index.Find(host, path, part, spelling)) {
        case NameIndex::Answer::kFound:
          exact = path + "/" + spelling;
          break;
        case NameIndex::Answer::kAbsent:
          result.parent_missing = !last;
          break;
        case NameIndex::Answer::kUnlisted:
          result.parent_missing = true;
          break;
      }
    }
    path = exact;
  }
  result.host_path = path;
  return result;
}

}  // namespace trov
