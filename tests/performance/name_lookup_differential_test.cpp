// The indexed name lookup against the listing one, over folders holding the
// same names in several letter cases, while the program creates, empties,
// deletes, replaces and copies files and makes and removes folders, and
// another program changes the folders behind its back. After every step each
// name must resolve to the same host path, with the same missing-folder flag.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "performance/listing_lookup.h"
#include "platform/failure.h"
#include "platform/files/file_copy.h"
#include "platform/files/whole_file.h"
#include "support/game_generator.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using bench::Random;
using test::TestMachine;

const std::vector<std::string> kFolders = {"", "TrovData", "TrovData\\Old", "Backup"};
const std::vector<std::string> kNames = {"Game1.dat", "Game2.dat", "Game12.dat", "Trov.Log",
                                         "Mail.dat",  "Junk1.dat", "Patch.dat"};

bool SameTimes(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

class ChangingGame {
 public:
  explicit ChangingGame(std::uint64_t seed) : random_(seed) {
    // A start with two spellings of a folder and of several files.
    for (const char* folder : {"TrovData", "TROVDATA", "trovdata/Old", "Backup"}) {
      fs::create_directories(tm_.dir / folder);
    }
    for (int k = 0; k < 30; ++k) External();
  }

  void Step() {
    std::string name = AnyName();
    try {
      switch (random_.Below(14)) {
        case 0:
        case 1:
          Close(Open(name, [&](int n) { tm_.files.OpenOutput(n, name); }));
          break;
        case 2:
          Close(Open(name, [&](int n) { tm_.files.OpenRandom(n, name, 80); }));
          break;
        case 3:
          Close(Open(name, [&](int n) { tm_.files.OpenNewRandom(n, name, 80); }));
          break;
        case 4:
          Close(Open(name, [&](int n) { tm_.files.OpenAppend(n, name); }));
          break;
        case 5:
          tm_.files.Kill(name);
          break;
        case 6:
          tm_.files.KillIfAllowed(name);
          break;
        case 7:
          ReplaceFileWhole(tm_.files, name, "whole");
          break;
        case 8:
          CopyDosFile(tm_.files, AnyName(), name);
          break;
        case 9:
          if (random_.Percent(30)) tm_.files.KillPattern(AnyCase(AnyFolder() + "\\Game*.dat"));
          break;
        case 10:
          tm_.files.MakeFolder(AnyCase(kFolders[1 + random_.Below(3)]));
          break;
        case 11:
          if (random_.Percent(20)) tm_.files.RemoveFolder(AnyCase(kFolders[1 + random_.Below(3)]));
          break;
        default:
          External();
          break;
      }
    } catch (const Failure&) {
      // A refusal (no such file, a missing folder) is a step like any other.
    }
    tm_.files.CloseAll();
  }

  // Every name of every folder, in three spellings.
  void ExpectSameAnswers(int step) {
    for (const std::string& folder : kFolders) {
      for (const std::string& base : kNames) {
        std::string plain = folder.empty() ? base : folder + "\\" + base;
        for (const std::string& name : {plain, Upper(plain), AnyCase(plain)}) {
          ResolvedName indexed = tm_.files.Resolve(name);
          ResolvedName listed = test::ListingResolveDosName(tm_.host, Root(), name);
          ASSERT_EQ(indexed.host_path, listed.host_path) << "step " << step << ": " << name;
          ASSERT_EQ(indexed.parent_missing, listed.parent_missing)
              << "step " << step << ": " << name;
          if (indexed.host_path != Root() + "/" + Slashed(name) && fs::exists(indexed.host_path)) {
            ++found_in_other_case;
          }
          if (!fs::exists(listed.host_path)) ++absent;
        }
      }
    }
  }

  int found_in_other_case = 0;
  int absent = 0;

 private:
  template <typename Opening>
  int Open(const std::string&, Opening opening) {
    int number = tm_.files.FreeFile();
    opening(number);
    return number;
  }
  void Close(int number) { tm_.files.Close(number); }

  std::string Root() const { return tm_.dir.path().string(); }
  static std::string Slashed(std::string name) {
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    return name;
  }
  static std::string Upper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return text;
  }
  std::string AnyCase(std::string text) {
    for (char& c : text) {
      if (random_.Percent(35)) {
        if (c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c + 32);
      }
    }
    return text;
  }
  std::string AnyFolder() { return kFolders[1 + static_cast<size_t>(random_.Below(3))]; }
  std::string AnyName() {
    const std::string& folder = kFolders[static_cast<size_t>(random_.Below(int(kFolders.size())))];
    const std::string& base = kNames[static_cast<size_t>(random_.Below(int(kNames.size())))];
    return AnyCase(folder.empty() ? base : folder + "\\" + base);
  }

  // Another program creates, deletes or renames a file in some folder. The
  // index sees a change by the folder's times; one that leaves them as they
  // were (the same clock tick) counts from the folder's next change, so the
  // next change is made here. Folders it leaves alone: once the program has
  // walked to a folder it holds it, whatever is done to its name.
  void External() {
    std::vector<fs::path> folders = {tm_.dir.path()};
    for (const auto& entry : fs::recursive_directory_iterator(tm_.dir.path())) {
      if (entry.is_directory()) folders.push_back(entry.path());
    }
    const fs::path& folder = folders[static_cast<size_t>(random_.Below(int(folders.size())))];
    std::vector<fs::path> inside;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_directory()) inside.push_back(entry.path());
    }
    struct stat before {};
    ::stat(folder.c_str(), &before);
    std::error_code ignored;
    int what = inside.empty() ? 0 : random_.Below(3);
    if (what == 0) {
      std::ofstream(folder /
                    AnyCase(kNames[static_cast<size_t>(random_.Below(int(kNames.size())))]))
          << "x";
    } else {
      const fs::path& victim = inside[static_cast<size_t>(random_.Below(int(inside.size())))];
      if (what == 1) {
        fs::remove(victim, ignored);
      } else {
        fs::rename(victim, folder / AnyCase(victim.filename().string()), ignored);
      }
    }
    for (struct stat after{}; ::stat(folder.c_str(), &after) == 0 && SameTimes(before, after);) {
      ::usleep(1000);
      fs::path scratch = folder / "scratch.tmp";
      std::ofstream(scratch) << "x";
      fs::remove(scratch, ignored);
    }
  }

  TestMachine tm_;
  Random random_;
};

TEST(NameLookupDifferential, IndexedLookupAnswersAsTheListingOneThroughEveryChange) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    ChangingGame run(seed);
    for (int step = 1; step <= 300; ++step) {
      run.Step();
      run.ExpectSameAnswers(step);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // Guards against runs where no other spelling was ever at stake.
    EXPECT_GT(run.found_in_other_case, 100) << "seed " << seed;
    EXPECT_GT(run.absent, 100) << "seed " << seed;
  }
}

}  // namespace
}  // namespace trov
