// Links planted under the names of the compaction's work files and of the
// temporary copies it used to make, as someone who may write the game's
// folder could leave them for a run by root: each is removed or passed by,
// and what it points at is never written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mail/compress_mail.h"
#include "reliability/fault_game.h"
#include "support/host_bytes.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::BytesOf;
using test::PutBytes;
using test::TempDir;
using test::TestMachine;

TEST(PlantedLinks, TheCompactionNeverWritesWhereALinkUnderAWorkFilesNamePoints) {
  std::string index_after, text_after;
  {
    TestMachine tm;
    test::WriteFaultGame(tm, false);
    CompressMail(tm.cx);
    index_after = tm.ReadFile("MailCntl.dat");
    text_after = tm.ReadFile("Mail.dat");
  }
  ASSERT_NE(index_after, "");
  for (const char* planted :
       {"Junk.dat", "Junk1.dat", "MailCntl.dat.trovutil-copy", "Mail.dat.trovutil-copy"}) {
    for (bool victim_exists : {true, false}) {
      SCOPED_TRACE(std::string(planted) + (victim_exists ? " to a file" : " to nothing"));
      TestMachine tm;
      TempDir elsewhere;
      test::WriteFaultGame(tm, false);
      fs::path victim = elsewhere / "passwd";
      if (victim_exists) std::ofstream(victim, std::ios::binary) << "root:x:0:0";
      fs::create_symlink(victim, tm.dir / planted);

      CompressMail(tm.cx);

      EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index_after);
      EXPECT_EQ(tm.ReadFile("Mail.dat"), text_after);
      EXPECT_EQ(fs::exists(victim), victim_exists);
      if (victim_exists) {
        EXPECT_EQ(BytesOf(victim), "root:x:0:0");
      }
      EXPECT_FALSE(tm.HasFile("Junk1.dat"));
    }
  }
}

}  // namespace
}  // namespace trov
