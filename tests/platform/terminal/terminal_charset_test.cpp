/*
 * Checks the choice between CP437 and UTF-8 from the terminal type, locale name and codeset, and
 * the lookup of the locale name in the environment. The first test is a plain table; the second
 * changes the variables of the test process itself and puts them back.
 */
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trov {
namespace {

struct CharsetCase {
  const char* term;
  const char* locale;
  const char* codeset;
  CharacterSet expected;
};

constexpr CharacterSet kUtf8 = CharacterSet::kUtf8;
constexpr CharacterSet kCp437 = CharacterSet::kCp437;

TEST(TerminalCharsetTest, Cp437OnlyForTerminalsThatDeclareIt) {
  // A name has to match as a whole part, not just by how it starts: ansi.sys counts but ansi80x25
  // does not, and CP437 counts but CP4370 does not. Capitals and the hyphen in IBM-437 make no
  // difference. Either the locale name or the codeset is enough, as the row with locale C and
  // codeset CP437 shows.
  const CharsetCase cases[] = {
      // By the terminal type, whatever the locale says.
      {"syncterm", "C.UTF-8", "UTF-8", kCp437},
      {"syncterm-256color", "", "", kCp437},
      {"ansi-bbs", "en_US.UTF-8", "UTF-8", kCp437},
      {"ANSI-BBS", "", "", kCp437},  // telnet's terminal types come in capitals
      {"ansi", "C.UTF-8", "UTF-8", kCp437},
      {"ANSI", "", "", kCp437},
      {"pcansi-25", "", "", kCp437},
      {"ansi.sys", "", "", kCp437},
      // By the locale's character set, loaded or only named.
      {"xterm-256color", "en_US.IBM437", "IBM437", kCp437},
      {"xterm-256color", "en_US.IBM437", "", kCp437},
      {"xterm", "de_DE.cp437@euro", "", kCp437},
      {"xterm", "C", "CP437", kCp437},
      {"xterm", "fr_FR.IBM-437", "", kCp437},
      // Everything else stays UTF-8.
      {"xterm-256color", "C.UTF-8", "UTF-8", kUtf8},
      {"tmux-256color", "en_US.UTF-8", "UTF-8", kUtf8},
      {"linux", "C", "ANSI_X3.4-1968", kUtf8},
      {"vt220", "", "", kUtf8},
      {"ansi-m", "C.UTF-8", "UTF-8", kUtf8},  // a generic ANSI description, not a PC's
      {"ansi80x25", "", "", kUtf8},
      {"screen", "en_US.ISO-8859-1", "ISO-8859-1", kUtf8},
      {"xterm", "en_US.CP4370", "", kUtf8},
      {"", "", "", kUtf8},
  };
  for (const CharsetCase& c : cases) {
    EXPECT_EQ(ChooseCharacterSet(c.term, c.locale, c.codeset), c.expected)
        << "TERM=" << c.term << " locale=" << c.locale << " codeset=" << c.codeset;
  }
}

TEST(TerminalCharsetTest, TheLocaleNameComesFromLcAllThenLcCtypeThenLang) {
  const char* saved[3];
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string copies[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    // A later setenv may invalidate the pointer from getenv, so the text is copied now. After that
    // the pointer only tells whether the variable was set.
    if (saved[i]) copies[i] = saved[i];
  }
  setenv("LANG", "en_US.UTF-8", 1);
  // An empty variable counts as unset, so LANG decides first; each step below then fills in one
  // that outranks it.
  setenv("LC_CTYPE", "", 1);
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(LocaleNameFromEnvironment(), "en_US.UTF-8");
  setenv("LC_CTYPE", "en_US.IBM437", 1);
  EXPECT_EQ(LocaleNameFromEnvironment(), "en_US.IBM437");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(LocaleNameFromEnvironment(), "C.UTF-8");
  // The checks above are EXPECT, not ASSERT, so a failed one still gets here. A variable that was
  // missing is removed again, not left empty.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], copies[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace trov
