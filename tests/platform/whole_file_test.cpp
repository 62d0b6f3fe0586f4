/*
 * Checks what CopyDosFile and ReplaceFileWhole leave behind in real temporary folders: through
 * symbolic links, over things that are not files, with limited rights and when a host call fails.
 * The tests put down an old file or an obstacle, run a replacement through a TestMachine, then
 * look at the folder directly. RefusingHost and FaultHost are passed to the TestMachine to make
 * chosen file operations fail. Outcomes are compared as FailureCode numbers, where 0 stands for a
 * replacement that worked.
 */
#include "platform/files/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_copy.h"
#include "reliability/fault_host.h"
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

// Looks for a leftover temporary file at any depth below the folder. Only names longer than 14
// characters that end in the suffix count.
bool HasFreshFile(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 14 && name.ends_with(kFreshFileSuffix)) return true;
  }
  return false;
}

// Uses lstat, so a link would be described itself and not its target. If the call fails, the test
// is marked failed and the caller gets a zeroed struct.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// --- links -------------------------------------------------------------------------------

TEST(WholeFile, ALinkStaysALinkAndTheFileItPointsAtIsReplacedInItsFolder) {
  struct Case {
    const char* what;
    // Links to make, in order: where, and what each holds ("@" is the shared folder).
    std::vector<std::pair<std::string, std::string>> links;
    // Left empty when the chain ends inside the machine's own "nodes" folder.
    std::string shared_file;  // the file at the end, in the shared folder
  };
  const Case cases[] = {
      {"a relative link into a subfolder", {{"MailCntl.dat", "nodes/MailCntl.dat"}}, ""},
      {"an absolute link to another folder", {{"MailCntl.dat", "@/MailCntl.dat"}}, "MailCntl.dat"},
      {"a link to a link, the second relative to its own folder",
       {{"MailCntl.dat", "nodes/hop.dat"}, {"nodes/hop.dat", "../nodes/real.dat"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    TempDir shared;
    fs::create_directory(tm.dir / "nodes");
    // Works out where the chain of links ends. In the third case the last link holds
    // "../nodes/real.dat", whose file name puts the final file at nodes/real.dat.
    fs::path final_file = c.shared_file.empty()
                              ? tm.dir / "nodes" / fs::path(c.links.back().second).filename()
                              : shared / c.shared_file;
    // The old file must exist, because a link to nothing is refused, as the next test shows.
    PutBytes(final_file, "old index bytes");
    for (auto [where, target] : c.links) {
      // The pair is a copy, so the table keeps its "@" and the check after the copy has to expand
      // it again. With a shared folder /tmp/x, "@/MailCntl.dat" becomes "/tmp/x/MailCntl.dat".
      if (target[0] == '@') target = shared.path().string() + target.substr(1);
      fs::create_symlink(target, tm.dir / where);
    }
    tm.WriteFile("Junk1.dat", "the new index");
    CopyDosFile(tm.files, "Junk1.dat", "MailCntl.dat");

    EXPECT_TRUE(fs::is_symlink(tm.dir / "MailCntl.dat"));
    // Each link must still hold the very text it was made with, relative ones included, and not a
    // resolved path.
    for (auto [where, target] : c.links) {
      if (target[0] == '@') target = shared.path().string() + target.substr(1);
      EXPECT_EQ(fs::read_symlink(tm.dir / where).string(), target);
    }
    EXPECT_EQ(tm.ReadFile("MailCntl.dat"), "the new index");
    EXPECT_FALSE(fs::is_symlink(final_file));
    EXPECT_FALSE(HasFreshFile(tm.dir.path()));
    EXPECT_FALSE(HasFreshFile(shared.path()));
  }
}

TEST(WholeFile, NothingIsMadeWhereALinkToNothingOrAnythingButAFileStands) {
  struct Case {
    const char* what;
    // Puts the obstacle at `name`, where the program expects its file; `elsewhere` is a second
    // folder for a link to point into.
    std::function<void(const fs::path& name, const fs::path& elsewhere)> make;
    int code;
  };
  const Case cases[] = {
      {"a link to nothing",
       [](auto& name, auto& elsewhere) { fs::create_symlink(elsewhere / "MailCntl.dat", name); },
       75},
      {"a link to a folder",
       [](auto& name, auto& elsewhere) { fs::create_symlink(elsewhere, name); }, 75},
      {"a folder", [](auto& name, auto&) { fs::create_directory(name); }, 75},
      {"a named pipe", [](auto& name, auto&) { ASSERT_EQ(mkfifo(name.c_str(), 0660), 0); }, 75},
      {"two links pointing at each other",
       [](auto& name, auto& elsewhere) {
         // Following either link leads back to the other, so the path never resolves. This case
         // expects 76 where the others expect 75.
         fs::create_symlink(elsewhere / "loop", name);
         fs::create_symlink(name, elsewhere / "loop");
       },
       76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    TempDir elsewhere;
    c.make(tm.dir / "MailCntl.dat", elsewhere.path());
    tm.WriteFile("Junk1.dat", "the new index");
    EXPECT_EQ(FailureCode([&] { CopyDosFile(tm.files, "Junk1.dat", "MailCntl.dat"); }), c.code);
    // The first attempt must leave the obstacle in place, so the second entry point meets it too
    // and has to fail with the same code.
    EXPECT_EQ(FailureCode([&] { ReplaceFileWhole(tm.files, "MailCntl.dat", "bytes"); }), c.code);
    // Catches a file made through the link, either at its missing target or inside the folder it
    // points to.
    EXPECT_FALSE(fs::exists(elsewhere / "MailCntl.dat"));
    // With two links in a loop the status lookup fails, and the overload without an error code
    // would throw instead of returning false.
    std::error_code loop;
    EXPECT_FALSE(fs::is_regular_file(tm.dir / "MailCntl.dat", loop));
    EXPECT_FALSE(HasFreshFile(tm.dir.path()));
  }
}

TEST(WholeFile, TheFreshFilesNameIsNobodysToForesee) {
  TestMachine tm;
  TempDir elsewhere;
  tm.WriteFile("MailCntl.dat", "old");
  tm.WriteFile("Junk1.dat", "new");
  // A link planted under the name a temporary copy had before.
  PutBytes(elsewhere / "victim", "victim");
  // A copy that still wrote to this fixed name would follow the link and overwrite the victim
  // file.
  fs::create_symlink(elsewhere / "victim", tm.dir / "MailCntl.dat.trovutil-copy");
  CopyDosFile(tm.files, "Junk1.dat", "MailCntl.dat");
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), "new");
  EXPECT_EQ(BytesOf(elsewhere / "victim"), "victim");

  std::string path = tm.files.HostPath("MailCntl.dat");
  // Two replacements of one path are open at the same time, so neither may take the other's fresh
  // file.
  WholeFileReplacement first(tm.host, path);
  WholeFileReplacement second(tm.host, path);
  EXPECT_NE(first.fresh_path(), second.fresh_path());
  for (const std::string& fresh : {first.fresh_path(), second.fresh_path()}) {
    // A rename can replace a file in one step only within one file system, hence the same folder.
    // The fresh file already exists once the object is built.
    EXPECT_EQ(fs::path(fresh).parent_path(), fs::path(path).parent_path());
    EXPECT_TRUE(fs::is_regular_file(fresh));
  }
}

// --- owner, group and mode ---------------------------------------------------------------

// An account that may not give a file away, or not even set its group or mode.
class RefusingHost : public PosixFiles {
 public:
  bool refuse_owner = false, refuse_group = false, refuse_mode = false;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    // An owner of -1 tells chown to leave the owner as it is, so refuse_owner still lets a call
    // through that sets just the group. refuse_group refuses every call, even one that would
    // change only the owner.
    if ((refuse_owner && owner != static_cast<uid_t>(-1)) || refuse_group) {
      errno = EPERM;
      return -1;
    }
    return PosixFiles::ChangeOwner(fd, owner, group);
  }
  int ChangeMode(int fd, mode_t mode) override {
    // Fails as the system call does, with errno set and -1 returned, so the caller cannot tell the
    // difference.
    if (refuse_mode) {
      errno = EPERM;
      return -1;
    }
    return PosixFiles::ChangeMode(fd, mode);
  }
};

TEST(WholeFile, KeepsTheOwnerWhereAllowedAndTheGroupAndModeOrFails) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other accounts needs root";
  constexpr uid_t kGameAccount = 4242;
  constexpr gid_t kGameGroup = 4343;
  struct Case {
    const char* what;
    bool refuse_owner, refuse_group, refuse_mode;
    int code;
    uid_t owner;  // expected after a replacement that worked
  };
  // Losing the owner is tolerated: the replacement works and the file belongs to root, 0, who runs
  // the test. Losing the group or the mode is not, and must fail with 75.
  const Case cases[] = {
      {"everything allowed", false, false, false, 0, kGameAccount},
      {"the owner cannot be given away", true, false, false, 0, 0},
      {"the group cannot be set", true, true, false, 75, 0},
      {"the mode cannot be set", false, false, true, 75, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingHost host;
    host.refuse_owner = c.refuse_owner;
    host.refuse_group = c.refuse_group;
    host.refuse_mode = c.refuse_mode;
    TestMachine tm(host);
    tm.WriteFile("Mail.dat", "old text");
    fs::path mail = tm.dir / "Mail.dat";
    ASSERT_EQ(chown(mail.c_str(), kGameAccount, kGameGroup), 0);
    // Comes after chown, which may clear the set-group-ID bit, the 2 in 02660.
    ASSERT_EQ(chmod(mail.c_str(), 02660), 0);
    // A replacement by rename brings a new inode, so the same number after a failure shows that
    // the old file itself was never swapped out.
    ino_t old_inode = StatOf(mail).st_ino;

    // The name differs in case from the one on disk, and must still find and replace Mail.dat
    // without making a second file.
    EXPECT_EQ(FailureCode([&] { ReplaceFileWhole(tm.files, "MAIL.DAT", "new text"); }), c.code);
    struct stat after = StatOf(mail);
    EXPECT_EQ(after.st_gid, kGameGroup);
    // The mask drops the file type bits, which st_mode also carries.
    EXPECT_EQ(after.st_mode & 07777, 02660u);
    EXPECT_FALSE(HasFreshFile(tm.dir.path()));
    if (c.code != 0) {
      EXPECT_EQ(tm.ReadFile("Mail.dat"), "old text");
      EXPECT_EQ(after.st_ino, old_inode);
      EXPECT_EQ(after.st_uid, kGameAccount);
    } else {
      EXPECT_EQ(tm.ReadFile("Mail.dat"), "new text");
      EXPECT_EQ(after.st_uid, c.owner);
    }
  }
}

// --- order and failures ------------------------------------------------------------------

TEST(WholeFile, FlushesTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
  test::FaultHost host;
  TestMachine tm(host);
  tm.WriteFile("Mail.dat", "old");
  // Armed with 0, the host lets the whole replacement succeed, and its record of calls is what the
  // test examines.
  host.Arm(0, 0, test::FaultKind::kOnce);
  ReplaceFileWhole(tm.files, "Mail.dat", "new");
  std::vector<test::HostCall> calls = host.calls();
  // Index of the last such call. base() of a reverse iterator points one past the element found,
  // hence the 1 taken off: a match at index 4 has its base at 5.
  auto last = [&](test::HostCall call) {
    return std::find(calls.rbegin(), calls.rend(), call).base() - calls.begin() - 1;
  };
  // Index of the first such call at or after `from`, or the number of calls if there is none.
  auto first = [&](test::HostCall call, std::ptrdiff_t from) {
    return std::find(calls.begin() + from, calls.end(), call) - calls.begin();
  };
  std::ptrdiff_t write = last(test::HostCall::kWrite);
  std::ptrdiff_t file_sync = first(test::HostCall::kSync, write);
  std::ptrdiff_t rename = first(test::HostCall::kRename, file_sync);
  std::ptrdiff_t folder_sync = first(test::HostCall::kSync, rename);
  // One check covers the chain, since each search starts where the one before ended. Without a
  // rename after the file's flush, that search gives calls.size(), the next one does too, and this
  // comparison fails.
  EXPECT_LT(folder_sync, static_cast<std::ptrdiff_t>(calls.size()));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), "new");
}

TEST(WholeFile, AFailureAtAnyCallLeavesTheOldFileAndNoFreshOne) {
  test::FaultHost host;
  int calls = 0;
  {
    // A run without faults counts the host calls of one replacement, which sets how many places
    // the loop below has to break.
    TestMachine tm(host);
    tm.WriteFile("Mail.dat", "old");
    host.Arm(0, 0, test::FaultKind::kOnce);
    ReplaceFileWhole(tm.files, "Mail.dat", "new");
    calls = static_cast<int>(host.calls().size());
  }
  // Guards against a count so low that the loop would prove next to nothing.
  ASSERT_GT(calls, 5);
  for (int k = 1; k <= calls; ++k) {
    // A new machine for each round, so that nothing from the previous failure can affect the next.
    TestMachine tm(host);
    tm.WriteFile("Mail.dat", "old");
    host.Arm(k, EIO, test::FaultKind::kOnce);
    // The last call reports 72 like the others, although the new content is in place by then: an
    // error does not prove that the old file is still there.
    EXPECT_EQ(FailureCode([&] { ReplaceFileWhole(tm.files, "Mail.dat", "new"); }), 72) << k;
    // Only the folder's flush comes after the rename.
    EXPECT_EQ(tm.ReadFile("Mail.dat"), k == calls ? "new" : "old") << k;
    EXPECT_FALSE(HasFreshFile(tm.dir.path())) << k;
  }
}

}  // namespace
}  // namespace trov
