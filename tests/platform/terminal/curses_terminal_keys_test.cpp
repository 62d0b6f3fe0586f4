// The keys of the common terminals (terminal_key_table.h) typed into the real
// terminal backend on a pseudo-terminal, each terminal under its own TERM:
// whether curses knows a sequence from the terminal description or leaves it
// to the program's own decoder, the key must come out as its DOS code.

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/pty_child.h"
#include "platform/terminal/terminal_key_table.h"

namespace trov {
namespace {

// The TERM each terminal is used with (PuTTY's own default is xterm).
const std::map<std::string, const char*> kTermOf = {
    {"xterm", "xterm"}, {"old xterm", "xterm"}, {"VT220", "vt220"},        {"rxvt", "rxvt"},
    {"linux", "linux"}, {"PuTTY", "xterm"},     {"tmux", "tmux-256color"},
};

std::string Hex(const std::string& key) {
  std::string out;
  char buffer[4];
  for (unsigned char b : key) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    out += buffer;
  }
  return out;
}

// In the child: every key polled goes to `report` as one line of hex, until "q".
int ReportKeys(int report) {
  std::string why;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Start(why);
  if (!terminal) return 3;
  bool ok = write(report, "ready\n", 6) == 6;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ok && std::chrono::steady_clock::now() < deadline) {
    terminal->keyboard().WaitForInput(20);
    std::string key = terminal->keyboard().Poll();
    if (key.empty()) continue;
    if (key == "q") break;
    std::string line = Hex(key) + "\n";
    ok = write(report, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  terminal->Restore();
  return ok ? 0 : 4;
}

// One line from the child, "" after two seconds without one.
std::string ReadLine(int reports) {
  std::string line;
  char c = 0;
  while (true) {
    pollfd readable{reports, POLLIN, 0};
    if (poll(&readable, 1, 2000) <= 0 || read(reports, &c, 1) != 1) return "";
    if (c == '\n') return line;
    line += c;
  }
}

void TypeEachKeyOf(const std::string& terminal) {
  auto drive = [&](int master, int reports) {
    ASSERT_EQ(ReadLine(reports), "ready") << terminal;
    auto type_keys = [&](const auto& table) {
      for (const TerminalKey& k : table) {
        if (terminal != k.terminal) continue;
        ASSERT_EQ(write(master, k.bytes.data(), k.bytes.size()),
                  static_cast<ssize_t>(k.bytes.size()));
        std::string expected = Hex(std::string{'\0', static_cast<char>(k.scan)});
        EXPECT_EQ(ReadLine(reports), expected) << k.terminal << " " << k.key;
      }
    };
    type_keys(kPlainKeys);
    type_keys(kModifiedKeys);
    ASSERT_EQ(write(master, "q", 1), 1);
  };
  PtyRun run = RunOnPty({kTermOf.at(terminal), "C.UTF-8"}, ReportKeys, drive);
  EXPECT_EQ(run.status, 0) << terminal;
}

// Characters typed: a CP437 terminal sends its bytes, any other UTF-8.
TEST(CursesTerminalKeysTest, TypedCharactersArriveAsTheirCp437Bytes) {
  struct Typed {
    PtyEnvironment environment;
    std::string bytes;
    std::string key;
  };
  const Typed cases[] = {
      {{"ansi", "C.UTF-8"}, "\x82", "\x82"},  // e acute
      {{"ansi", "C.UTF-8"}, "\xC9", "\xC9"},  // a box corner
      {{"ansi", "C.UTF-8"}, "A", "A"},
      {{"ansi", "C.UTF-8"}, "\x1b[A", std::string{'\0', 72}},
      {{"xterm", "C.UTF-8"}, "\xC3\xA9", "\x82"},
      {{"xterm", "C.UTF-8"}, "\xE2\x95\x94", "\xC9"},
  };
  for (const Typed& t : cases) {
    auto drive = [&](int master, int reports) {
      ASSERT_EQ(ReadLine(reports), "ready");
      ASSERT_EQ(write(master, t.bytes.data(), t.bytes.size()),
                static_cast<ssize_t>(t.bytes.size()));
      EXPECT_EQ(ReadLine(reports), Hex(t.key)) << t.environment.term << " " << Hex(t.bytes);
      ASSERT_EQ(write(master, "q", 1), 1);
    };
    PtyRun run = RunOnPty(t.environment, ReportKeys, drive);
    EXPECT_EQ(run.status, 0) << t.environment.term;
  }
}

TEST(CursesTerminalKeysTest, XtermKeys) {
  TypeEachKeyOf("xterm");
  TypeEachKeyOf("old xterm");
}
TEST(CursesTerminalKeysTest, Vt220Keys) { TypeEachKeyOf("VT220"); }
TEST(CursesTerminalKeysTest, RxvtKeys) { TypeEachKeyOf("rxvt"); }
TEST(CursesTerminalKeysTest, LinuxConsoleKeys) { TypeEachKeyOf("linux"); }
TEST(CursesTerminalKeysTest, PuttyKeys) { TypeEachKeyOf("PuTTY"); }
TEST(CursesTerminalKeysTest, TmuxKeys) { TypeEachKeyOf("tmux"); }

}  // namespace
}  // namespace trov
