// What stands under a file's name: a pipe, a device, a socket, a link to a
// file, a link to nothing. Data files must be regular files; a work file of
// the program's own is always made new, never written through a link.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/command_interpreter.h"
#include "platform/files/file_copy.h"
#include "platform/files/files.h"
#include "support/failure_code.h"
#include "support/host_bytes.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::BytesOf;
using test::FailureCode;
using test::PutBytes;
using test::TempDir;
using test::TestMachine;

// A socket bound to a name in the folder, as a daemon would leave one.
class BoundSocket {
 public:
  explicit BoundSocket(const fs::path& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    // Clearing the whole address also supplies the zero that ends the path copied in below.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = path.string();
    // The path must be shorter than the field, which is small (108 bytes on Linux), to leave room
    // for the final zero. A deep temporary folder could break this.
    EXPECT_LT(name.size(), sizeof address.sun_path);
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  // Closing the descriptor leaves the socket's name in the folder; it goes when the folder is
  // removed.
  ~BoundSocket() { close(fd_); }

 private:
  int fd_ = -1;
};

// A hang would stop the whole run here rather than pass.
class HangGuard {
 public:
  // Opening a named pipe normally waits until the other end is opened. After 20 seconds SIGALRM
  // ends the process by its default action.
  HangGuard() { alarm(20); }
  // Zero cancels the pending alarm, so the tests that follow are not cut off.
  ~HangGuard() { alarm(0); }
};

TEST(FileKinds, PipesDevicesAndSocketsAreError75AtOnce) {
  struct Operation {
    const char* what;
    std::function<void(Files&, const char* name)> run;
  };
  // Reading, writing, measuring and copying must all refuse, and without waiting. The entries that
  // open a file use number 1, which is what the FreeFile check below relies on.
  const std::vector<Operation> operations = {
      {"read as text", [](Files& f, const char* name) { f.OpenInput(1, name); }},
      {"random access", [](Files& f, const char* name) { f.OpenRandom(1, name, 57); }},
      {"append", [](Files& f, const char* name) { f.OpenAppend(1, name); }},
      {"write as text", [](Files& f, const char* name) { f.OpenOutput(1, name); }},
      {"length", [](Files& f, const char* name) { f.RegularFileLength(name); }},
      {"copy from", [](Files& f, const char* name) { CopyDosFile(f, name, "Copy.dat"); }},
  };
  struct Kind {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The device is reached through a link because creating a device node needs special rights.
  // /dev/zero has no end, so a reader that accepted it would not stop.
  const std::vector<Kind> kinds = {
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  HangGuard guard;
  for (const Kind& kind : kinds) {
    for (const char* name : {"Trov.CFG", "Mail.dat"}) {
      for (const Operation& operation : operations) {
        SCOPED_TRACE(std::string(kind.what) + " as " + name + ", " + operation.what);
        // Each combination gets its own machine, so nothing from the one before stands in its way.
        TestMachine tm;
        kind.make(tm.dir / name);
        EXPECT_EQ(FailureCode([&] { operation.run(tm.files, name); }), 75);
        // A refused open must give its number back; otherwise 2 would be the lowest free one.
        EXPECT_EQ(tm.files.FreeFile(), 1);
        // The copy must look at its source before it creates the target.
        EXPECT_FALSE(tm.HasFile("Copy.dat"));
      }
    }
  }
  for (const Operation& operation : operations) {
    SCOPED_TRACE(std::string("a socket, ") + operation.what);
    TestMachine tm;
    // Sockets have a loop of their own because this object has to live while the operation runs; a
    // make function like those above would close it on returning.
    BoundSocket socket(tm.dir / "Mail.dat");
    EXPECT_EQ(FailureCode([&] { operation.run(tm.files, "Mail.dat"); }), 75);
    // The socket is still there, so even the open for writing did not replace it with a new file.
    EXPECT_TRUE(fs::is_socket(tm.dir / "Mail.dat"));
  }
}

TEST(FileLinks, ADataFileThatIsALinkIsOpenedWhereItPoints) {
  TestMachine tm;
  TempDir shared;
  PutBytes(shared / "Mail.dat", "ABCDEFGH");
  fs::create_symlink(shared / "Mail.dat", tm.dir / "Mail.dat");
  // With records of 4 bytes, record 2 covers bytes 4 to 7, so "EFGH" becomes "wxyz". The append
  // then adds its two bytes at the end of the same target.
  tm.files.OpenRandom(1, "MAIL.DAT", 4);
  tm.files.Put(1, 2, "wxyz");
  tm.files.Close(1);
  tm.files.OpenAppend(1, "Mail.dat");
  tm.files.Write(1, "++");
  tm.files.Close(1);
  EXPECT_EQ(BytesOf(shared / "Mail.dat"), "ABCDwxyz++");
  // The link itself must survive: the data went through it, and no new file took its place.
  EXPECT_TRUE(fs::is_symlink(tm.dir / "Mail.dat"));
}

TEST(FileLinks, NothingIsCreatedThroughALinkToNothing) {
  TestMachine tm;
  TempDir elsewhere;
  fs::create_symlink(elsewhere / "Mail.dat", tm.dir / "Mail.dat");
  // The opens that could create a file give 75, the one that just reads gives 53 as for a missing
  // file, and the length query returns -1 without raising anything.
  EXPECT_EQ(FailureCode([&] { tm.files.OpenRandom(1, "Mail.dat", 57); }), 75);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenAppend(1, "Mail.dat"); }), 75);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenOutput(1, "Mail.dat"); }), 75);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenInput(1, "Mail.dat"); }), 53);
  EXPECT_EQ(tm.files.RegularFileLength("Mail.dat"), -1);
  // An ordinary creating open follows a dangling link and makes the file it points to, so the
  // target's absence is what matters here.
  EXPECT_FALSE(fs::exists(elsewhere / "Mail.dat"));
  EXPECT_TRUE(fs::is_symlink(tm.dir / "Mail.dat"));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(WorkFiles, WhateverStandsUnderTheNameGoesAndTheFileIsMadeNew) {
  struct Opening {
    const char* what;
    const char* name;
    std::function<void(Files&)> write;
    std::string bytes;  // what the name holds afterwards
  };
  // Each entry opens, writes and closes, so the bytes can be read back from disk. The last one
  // leaves the creation to the command interpreter: Del finds no match, and its message is
  // redirected into the file.
  const std::vector<Opening> openings = {
      {"random access", "Junk1.dat",
       [](Files& f) {
         f.OpenNewRandom(1, "Junk1.dat", 4);
         f.Put(1, 1, "new!");
         f.Close(1);
       },
       "new!"},
      {"text", "Junk.dat",
       [](Files& f) {
         f.OpenNewOutput(1, "Junk.dat");
         f.Write(1, "new");
         f.Close(1);
       },
       "new"},
      {"a command's output", "Junk.dat",
       [](Files& f) { RunCommandLine(f, "Del Nothing*.dat > Junk.dat"); }, "File not found\r\n"},
  };
  struct Planted {
    const char* what;
    std::function<void(const fs::path& name, const fs::path& victim)> plant;
  };
  // The victim lies in another folder. It exists for the link to a file, and for the link to
  // nothing the path stays empty.
  const std::vector<Planted> planted = {
      {"nothing", [](auto&, auto&) {}},
      {"an old work file", [](auto& name, auto&) { PutBytes(name, "an old work file"); }},
      {"a link to a file",
       [](auto& name, auto& victim) {
         PutBytes(victim, "victim");
         fs::create_symlink(victim, name);
       }},
      {"a link to nothing", [](auto& name, auto& victim) { fs::create_symlink(victim, name); }},
      {"a named pipe", [](auto& name, auto&) { ASSERT_EQ(mkfifo(name.c_str(), 0666), 0); }},
  };
  HangGuard guard;
  for (const Opening& opening : openings) {
    for (const Planted& p : planted) {
      SCOPED_TRACE(std::string(opening.what) + " over " + p.what);
      TestMachine tm;
      TempDir elsewhere;
      fs::path victim = elsewhere / "victim";
      p.plant(tm.dir / opening.name, victim);
      // Taken before the write, so that the check below catches both a victim deleted and a victim
      // created.
      bool victim_was_there = fs::exists(victim);
      opening.write(tm.files);
      // Reading the name back would follow a link and still show the right bytes, so the link has
      // to be ruled out separately.
      EXPECT_FALSE(fs::is_symlink(tm.dir / opening.name));
      EXPECT_EQ(tm.ReadFile(opening.name), opening.bytes);
      EXPECT_EQ(fs::exists(victim), victim_was_there);
      if (victim_was_there) {
        EXPECT_EQ(BytesOf(victim), "victim");
      }
    }
  }
}

TEST(WorkFiles, AFolderOrAnOpenFileUnderTheNameIsLeftAlone) {
  TestMachine tm;
  fs::create_directory(tm.dir / "Junk.dat");
  EXPECT_EQ(FailureCode([&] { tm.files.OpenNewOutput(1, "Junk.dat"); }), 75);
  EXPECT_TRUE(fs::is_directory(tm.dir / "Junk.dat"));
  tm.WriteFile("Junk1.dat", "in use");
  tm.files.OpenRandom(1, "Junk1.dat", 4);
  // The refusal has to come before the old file is removed, as the check of its content after
  // closing shows.
  EXPECT_EQ(FailureCode([&] { tm.files.OpenNewRandom(2, "Junk1.dat", 4); }), 55);
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Junk1.dat"), "in use");
}

}  // namespace
}  // namespace trov
