#include "support/test_machine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace trov::test {

void ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
}

std::string ScriptedKeyboard::Poll() {
  ++polls_;
  if (keys_.empty()) return {};
  idle_waits_ = 0;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ScriptedKeyboard::WaitForInput(int) {
  if (keys_.empty()) throw KeysExhausted();
}

std::string SimulatedClock::Time() {
  long s = static_cast<long>(seconds_);
  char buffer[48];
  // The fraction of a second is cut, not rounded: 45296.7 gives 12:34:56.
  std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return buffer;
}

void SimulatedClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  slept_seconds_ += milliseconds / 1000.0;
  seconds_ += milliseconds / 1000.0;
  // At midnight the time of day starts again, so 86399.5 plus one second is 0.5, while
  // slept_seconds_ keeps growing.
  if (seconds_ >= 86400) {
    seconds_ -= 86400;
  }
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trovtest-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights from the directory, and without them it could not be emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// Passes on only a reference; `host` itself is built before `files`, which receives it, because
// members are built in declaration order.
TestMachine::TestMachine() : TestMachine(host) {}

TestMachine::TestMachine(HostFiles& other_host)
    : files(other_host, dir.path().string()),
      machine{screen, keyboard, display, clock, files, speaker, printer, notices},
      cx{machine, {}, {}, false} {
  screen.SetColor(15, 4);
  screen.Clear();
}

void TestMachine::WriteFile(const std::string& name, std::string_view bytes) {
  std::filesystem::path p = dir / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestMachine::ReadFile(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TestMachine::HasFile(const std::string& name) const {
  return std::filesystem::exists(dir / name);
}

}  // namespace trov::test
