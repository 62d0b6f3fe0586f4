/*
 * Runs a table of input, output and TERM combinations through IsUsableTerminal.
 */
#include "platform/terminal/usable_terminal.h"

#include <gtest/gtest.h>

namespace trov {
namespace {

struct TerminalCase {
  bool input, output;
  const char* term;
  bool usable;
};

TEST(UsableTerminalTest, BothEndsOnATerminalAndATermThatNamesOne) {
  // The "dumber" row holds the refusal of "dumb" to the whole name; a prefix match would turn it
  // away.
  const TerminalCase cases[] = {
      {true, true, "xterm-256color", true}, {true, true, "linux", true},
      {false, true, "xterm", false},        {true, false, "xterm", false},
      {true, true, nullptr, false},         {true, true, "", false},
      {true, true, "dumb", false},          {true, true, "dumber", true},
  };
  for (const TerminalCase& c : cases) {
    // A null term is printed as "(unset)" because streaming a null char pointer is undefined.
    EXPECT_EQ(IsUsableTerminal(c.input, c.output, c.term), c.usable)
        << c.input << c.output << " TERM=" << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace trov
