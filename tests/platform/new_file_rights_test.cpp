#include "platform/files/new_file_rights.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/file_copy.h"
#include "platform/files/whole_file.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

constexpr gid_t kGameGroup = 4343;

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskFor() { ::umask(old_); }

 private:
  mode_t old_;
};

// One way the program makes something, in order: later ones may rely on the folders made before.
struct Making {
  const char* what;
  std::string made;  // the host name of what it makes
  bool folder = false;
  mode_t at_most = 0666;  // the source's bits, for a copy
  std::function<void(TestMachine&)> make;
};

const Making kMakings[] = {
    {"a folder", "TrovData", true, 0, [](TestMachine& tm) { tm.files.MakeFolder("TrovData"); }},
    {"a folder in a folder made so", "TrovData/Deeper", true, 0,
     [](TestMachine& tm) { tm.files.MakeFolder("TrovData\\Deeper"); }},
    {"a random file opened where there was none", "MailCntl.dat", false, 0666,
     [](TestMachine& tm) { tm.files.Close(tm.files.OpenRandomFree("MailCntl.dat", 58)); }},
    {"a memory file opened in TrovData", "TrovData/Game3.dat", false, 0666,
     [](TestMachine& tm) { tm.files.Close(tm.files.OpenRandomFree("TrovData\\Game3.dat", 80)); }},
    {"a text file appended to", "TROVUTIL.ERR", false, 0666,
     [](TestMachine& tm) {
       tm.files.OpenAppend(1, "TROVUTIL.ERR");
       tm.files.Close(1);
     }},
    {"a text file written", "TrovData/TROV1.Prt", false, 0666,
     [](TestMachine& tm) {
       tm.files.OpenOutput(1, "TrovData\\TROV1.Prt");
       tm.files.Close(1);
     }},
    {"a work file made new", "Junk.dat", false, 0666,
     [](TestMachine& tm) {
       tm.files.OpenNewOutput(1, "Junk.dat");
       tm.files.Close(1);
     }},
    {"a work file copying a private file", "Junk1.dat", false, 0600,
     [](TestMachine& tm) {
       tm.files.OpenRandom(1, "Private.dat", 1);
       tm.files.OpenNewRandom(2, "Junk1.dat", 1, tm.files.PermissionsOf(1));
       tm.files.CloseAll();
     }},
    {"a file rebuilt whole where there was none", "TrovData/Game5.dat", false, 0666,
     [](TestMachine& tm) { ReplaceFileWhole(tm.files, "TrovData\\Game5.dat", "memory"); }},
    {"a copy of a private file", "Copy.dat", false, 0600,
     [](TestMachine& tm) { CopyDosFile(tm.files, "Private.dat", "Copy.dat"); }},
    {"a copy into a folder made new", "TrovData/Deeper/Private.dat", false, 0600,
     [](TestMachine& tm) {
       CopyFilesIntoNewFolder(tm.files, "", {"Private.dat"}, "TrovData\\Deeper");
     }},
};

// Whatever the umask, a file takes the bits of the folder it is made in without
// execute, never more than a file it copies; a folder takes them with
// set-group-id; in a set-group-id folder both take the folder's group.
TEST(NewFileRights, WhatTheProgramMakesTakesItsFoldersBitsAndGroup) {
  const bool root = ::geteuid() == 0;
  for (mode_t folder_mode : {02770, 02750, 0750, 0755, 0700}) {
    for (mode_t mask : {077, 022}) {
      SCOPED_TRACE(testing::Message()
                   << "folder " << std::oct << folder_mode << ", umask " << mask);
      TestMachine tm;
      tm.WriteFile("Private.dat", "letters");
      ASSERT_EQ(::chmod((tm.dir / "Private.dat").c_str(), 0600), 0);
      // As root the folder can belong to a group that is not the runner's.
      gid_t folder_group = root ? kGameGroup : ::getegid();
      if (root) {
        ASSERT_EQ(::chown(tm.dir.path().c_str(), 0, kGameGroup), 0);
      }
      ASSERT_EQ(::chmod(tm.dir.path().c_str(), folder_mode), 0);
      UmaskFor umask(mask);
      for (const Making& m : kMakings) {
        SCOPED_TRACE(m.what);
        ASSERT_EQ(test::FailureCode([&] { m.make(tm); }), 0);
        struct stat st = StatOf(tm.dir / m.made);
        mode_t expected = m.folder ? folder_mode : folder_mode & 0666 & m.at_most;
        EXPECT_EQ(st.st_mode & 07777, expected) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_gid, (folder_mode & S_ISGID) ? folder_group : ::getegid());
      }
    }
  }
}

// A file system mounted to give new files the runner's group: the program
// gives them the folder's, or fails and leaves nothing behind.
class GroupLosingHost : public PosixFiles {
 public:
  bool refuse_group = false;
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd = PosixFiles::Open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT)) {
      EXPECT_EQ(::fchown(fd, static_cast<uid_t>(-1), 0), 0);
    }
    return fd;
  }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    if (refuse_group) {
      errno = EPERM;
      return -1;
    }
    return PosixFiles::ChangeOwner(fd, owner, group);
  }
};

TEST(NewFileRights, ANewFileThatMissedTheFoldersGroupGetsItOrGoes) {
  if (::geteuid() != 0) GTEST_SKIP() << "a group not the runner's needs root";
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the group cannot be set" : "the group can be set");
    GroupLosingHost host;
    host.refuse_group = refuse;
    TestMachine tm(host);
    ASSERT_EQ(::chown(tm.dir.path().c_str(), 0, kGameGroup), 0);
    ASSERT_EQ(::chmod(tm.dir.path().c_str(), 02770), 0);
    int code = test::FailureCode([&] { tm.files.Close(tm.files.OpenRandomFree("Mail.dat", 57)); });
    if (refuse) {
      EXPECT_EQ(code, 75);
      EXPECT_FALSE(fs::exists(tm.dir / "Mail.dat"));
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(StatOf(tm.dir / "Mail.dat").st_gid, kGameGroup);
    }
  }
}

// A file system that keeps no modes refuses every change of one; its files
// are still made, and a failure of another kind still stops the create.
class ModelessHost : public PosixFiles {
 public:
  int error = EPERM;
  int ChangeMode(int, mode_t) override {
    errno = error;
    return -1;
  }
};

TEST(NewFileRights, AFileSystemThatKeepsNoModesStillGetsItsFiles) {
  for (int error : {EPERM, EOPNOTSUPP, EIO}) {
    SCOPED_TRACE(error);
    ModelessHost host;
    host.error = error;
    TestMachine tm(host);
    int code = test::FailureCode([&] {
      tm.files.MakeFolder("TrovData");
      tm.files.Close(tm.files.OpenRandomFree("TrovData\\Game1.dat", 80));
    });
    EXPECT_EQ(code, error == EIO ? 72 : 0);
    EXPECT_EQ(fs::exists(tm.dir / "TrovData"), error != EIO);
    if (error != EIO) {
      EXPECT_TRUE(fs::exists(tm.dir / "TrovData" / "Game1.dat"));
    }
  }
}

}  // namespace
}  // namespace trov
