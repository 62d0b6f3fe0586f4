#include "platform/log_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trov {
namespace {

struct Case {
  const char* what;
  std::string text;
  std::string utf8;   // escaped as host text
  std::string cp437;  // escaped as code page 437 bytes
};

TEST(EscapeControls, HostileTextComesOutAsPrintableBytesOnOneLine) {
  const Case cases[] = {
      {"OSC 0 (window title)", "\x1b]0;x\x07", "\\x1b]0;x\\x07", "\\x1b]0;x\\x07"},
      {"OSC 52 (clipboard)", "a\x1b]52;c;ZXZpbA==\x1b\\b", "a\\x1b]52;c;ZXZpbA==\\x1b\\b",
       "a\\x1b]52;c;ZXZpbA==\\x1b\\b"},
      {"CSI", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H", "\\x1b[2J\\x1b[H"},
      {"line ends", "one\ntwo\r\n", "one\\x0atwo\\x0d\\x0a", "one\\x0atwo\\x0d\\x0a"},
      {"NUL, TAB, DEL", std::string("a\0b\tc\x7f", 6), "a\\x00b\\x09c\\x7f", "a\\x00b\\x09c\\x7f"},
      // A lone 0x9b is the 8-bit CSI; in CP437 it is the cent sign, and still escaped.
      {"raw 8-bit CSI",
       "x\x9b"
       "2J",
       "x\\x9b2J", "x\\x9b2J"},
      {"C1 CSI in UTF-8",
       "x\xc2\x9b"
       "2J",
       "x\\xc2\\x9b2J", "x\xc2\\x9b2J"},
      {"C1 NEL and the last C1", "\xc2\x85\xc2\x9f", "\\xc2\\x85\\xc2\\x9f", "\xc2\\x85\xc2\\x9f"},
      // Printable characters stay: é and € in UTF-8; in CP437 bytes 160 and up.
      {"letters", "Caf\xc3\xa9 \xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac",
       "Caf\xc3\xa9 \xe2\\x82\xac"},
      {"first after C1", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
      // Not UTF-8: an overlong form of ESC, a cut sequence, a surrogate.
      {"overlong ESC", "\xc0\x9b", "\\xc0\\x9b", "\xc0\\x9b"},
      {"cut sequence", "\xe2\x82", "\\xe2\\x82", "\xe2\\x82"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\\x80"},
      {"DOS name", "TrovData\\TROV5.DAT", "TrovData\\TROV5.DAT", "TrovData\\TROV5.DAT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.text, TextBytes::kUtf8), c.utf8) << c.what;
    EXPECT_EQ(EscapeControls(c.text, TextBytes::kCp437), c.cp437) << c.what;
  }
}

}  // namespace
}  // namespace trov
