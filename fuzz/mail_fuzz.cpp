// The mail reader over any mail files. Parts: MailCntl.dat, Mail.dat,
// Trov.Log, then the keys the sysop presses.
#include "fuzz_support.h"
#include "mail/read_mail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  std::vector<std::string> parts = fuzz::Parts(data, size, 4);
  test::TestMachine tm;
  tm.WriteFile("MailCntl.dat", parts[0]);
  tm.WriteFile("Mail.dat", parts[1]);
  tm.WriteFile("Trov.Log", parts[2]);
  // Keys beyond a few hundred only repeat what the reader has done.
  tm.keyboard.Type(parts[3].substr(0, 400));
  fuzz::Guarded([&] { ReadAllMail(tm.cx); });
  return 0;
}
