// Data files no larger than their formats allow: each kind opens at its
// maximum and is refused one byte past it, before a byte of it is read whole
// or written. The files are sparse, so the largest costs no disk.

#include "data/size_limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/config_file.h"
#include "data/level_file.h"
#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/user_log.h"
#include "levels/drawing_reader.h"
#include "platform/failure.h"
#include "platform/files/folder_files.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

// What a refused call reported. A code of 0 with no detail means that the call went through.
struct Refusal {
  int code = 0;
  std::string detail;
};

// Turns a Failure into a value that can be compared. Other exceptions are not caught here, so they
// still fail the test.
Refusal RefusalOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return {failure.code(), failure.detail()};
  }
  return {};
}

// One kind of file and its limit. The two names differ in case and separator where the disk and
// the program spell them differently: mail.DAT on disk is reported as Mail.dat.
struct LimitCase {
  const char* what;
  const char* host_name;  // as it lies in the game's folder
  const char* dos_name;   // as the refusal names it
  std::int64_t max_bytes;
  // Must leave no file open when it succeeds, since the test calls it twice on the same machine
  // and then expects number 1 to be free.
  std::function<void(Files&)> read;  // opens or reads it as the program does
};

void OpenAndClose(Files& files, int number) { files.Close(number); }

// The first rows spell their limits out as arithmetic, such as 4681 * 7 * 57 = 1,867,719 bytes of
// mail text, so that a wrong constant in the program shows up. The later rows reach the same kinds
// of file by other routes and use the constants themselves.
const LimitCase kCases[] = {
    {"the user log, 32,767 records and a piece that is no record", "Trov.Log", "Trov.Log",
     32767 * 115 + 57, [](Files& f) { OpenAndClose(f, OpenUserLog(f)); }},
    {"the mail index, 4,681 slots", "MailCntl.dat", "MailCntl.dat", 4681 * 118,
     [](Files& f) { OpenAndClose(f, OpenMailIndex(f)); }},
    {"the mail text, 7 lines for each of 4,681 slots", "Mail.dat", "Mail.dat", 4681 * 7 * 57,
     [](Files& f) { OpenAndClose(f, OpenMailText(f)); }},
    {"a memory file, 32,767 records", "TrovData/GAME2.DAT", "TrovData\\Game2.Dat", 32767 * 80,
     [](Files& f) { OpenAndClose(f, OpenMemoryFile(f, "TrovData\\Game2.Dat")); }},
    {"a level file, 25 records", "TrovData/Trov5.DAT", "TrovData\\TROV5.DAT", 2000,
     [](Files& f) {
       // The caller picks the number here, so there is none to get back. When the open is refused,
       // the Close below is never reached, and OpenLevelFile itself has to free number 1.
       OpenLevelFile(f, 1, "TrovData\\TROV5.DAT");
       f.Close(1);
     }},
    {"a drawing", "TrovData/Trov5", "TrovData\\Trov5", 1 << 20,
     [](Files& f) { ReadDrawingBytes(f, "TrovData\\Trov5"); }},
    {"the configuration, 15 lines of the longest a line is read to", "TROV.cfg", "Trov.CFG",
     15 * (32767 + 2), [](Files& f) { ReadConfigLines(f); }},
    {"the user log read whole", "Trov.Log", "Trov.Log", kMaxUserLogBytes,
     [](Files& f) { ReadFileIfAny(f, "Trov.Log", kMaxUserLogBytes); }},
    {"the purge's look at the log", "Trov.Log", "Trov.Log", kMaxUserLogBytes,
     [](Files& f) { RefuseOversizedPlayerFiles(f); }},
    {"the purge's look at the index", "MailCntl.dat", "MailCntl.dat", kMaxMailIndexBytes,
     [](Files& f) { RefuseOversizedPlayerFiles(f); }},
    {"the purge's look at the text", "mail.DAT", "Mail.dat", kMaxMailTextBytes,
     [](Files& f) { RefuseOversizedPlayerFiles(f); }},
    {"the purge's look at the memory files", "TrovData/Game17.dat", "TrovData\\Game17.dat",
     kMaxMemoryFileBytes, [](Files& f) { RefuseOversizedPlayerFiles(f); }},
};

TEST(SizeLimits, EachKindWorksAtItsMaximumAndIsError75OneBytePast) {
  for (const LimitCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    // Made for every case, since some of the host names lie inside this folder.
    fs::create_directories(tm.dir / "TrovData");
    const fs::path path = tm.dir / c.host_name;
    tm.WriteFile(c.host_name, "");

    // The exact maximum must still pass; only the next byte is too much.
    fs::resize_file(path, static_cast<std::uintmax_t>(c.max_bytes));
    EXPECT_EQ(RefusalOf([&] { c.read(tm.files); }).code, 0);

    fs::resize_file(path, static_cast<std::uintmax_t>(c.max_bytes + 1));
    Refusal refusal = RefusalOf([&] { c.read(tm.files); });
    EXPECT_EQ(refusal.code, error_code::kPathFileAccessError);
    // The message has to give the program's name for the file and its real size, for example
    // "Mail.dat is 1867720 bytes" for one byte too many.
    EXPECT_NE(refusal.detail.find(std::string(c.dos_name) + " is " +
                                  std::to_string(c.max_bytes + 1) + " bytes"),
              std::string::npos)
        << refusal.detail;
    // An unchanged length shows that the refused call neither cut nor extended the file.
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(c.max_bytes + 1));
    EXPECT_EQ(tm.files.FreeFile(), 1) << "the refused file was left open";
  }
}

// Checking only at the open is not enough, because a file can grow while it is in use. The limit
// stays with the open number and is applied again when the length is asked for or bytes are read.
TEST(SizeLimits, AFileThatGrowsPastItsMaximumOnceOpenIsRefusedAtItsNextLengthOrRead) {
  TestMachine tm;
  tm.WriteFile("MailCntl.dat", "");
  fs::resize_file(tm.dir / "MailCntl.dat", kMaxMailIndexBytes);
  int index = OpenMailIndex(tm.files);
  EXPECT_EQ(MailRecordCount(tm.files, index), kMaxLetterSlots);
  // One whole record more would make the count kMaxLetterSlots + 1, a slot whose lines cannot be
  // numbered.
  fs::resize_file(tm.dir / "MailCntl.dat", kMaxMailIndexBytes + kMailCntlRecordLength);
  Refusal refusal = RefusalOf([&] { MailRecordCount(tm.files, index); });
  EXPECT_EQ(refusal.code, error_code::kPathFileAccessError);
  EXPECT_NE(refusal.detail.find("MailCntl.dat"), std::string::npos) << refusal.detail;

  // Text read on past the limit, as a drawing or Trov.CFG is read.
  tm.WriteFile("Notes", std::string(100, 'x'));
  tm.files.OpenInput(9, "Notes");
  // The file has exactly 100 bytes at this point, so setting the limit is no refusal in itself.
  tm.files.LimitSize(9, 100);
  fs::resize_file(tm.dir / "Notes", 10000);
  refusal = RefusalOf([&] {
    // Reads until the refusal, without fixing the byte at which it must come. If none came, the
    // negative result at the end of the file would stop the loop and the code below would be 0.
    while (tm.files.ReadByte(9) >= 0) {
    }
  });
  EXPECT_EQ(refusal.code, error_code::kPathFileAccessError);
  EXPECT_NE(refusal.detail.find("Notes is 10000 bytes"), std::string::npos) << refusal.detail;
}

TEST(SizeLimits, ThePurgesLookPassesMissingFilesAndSmallOnes) {
  TestMachine tm;
  // Nothing exists yet, not even the TrovData folder, and that must count as nothing to refuse.
  EXPECT_EQ(RefusalOf([&] { RefuseOversizedPlayerFiles(tm.files); }).code, 0);
  fs::create_directories(tm.dir / "TrovData");
  tm.WriteFile("Trov.Log", std::string(115, '\0'));
  tm.WriteFile("TrovData/Game1.dat", std::string(80 * 42, ' '));
  // Not a memory file by its name, so no limit of one.
  tm.WriteFile("TrovData/Trov1", "");
  // One byte over the memory file limit, yet passed, because the name decides which files are
  // measured.
  fs::resize_file(tm.dir / "TrovData/Trov1", kMaxMemoryFileBytes + 1);
  EXPECT_EQ(RefusalOf([&] { RefuseOversizedPlayerFiles(tm.files); }).code, 0);
}

}  // namespace
}  // namespace trov
