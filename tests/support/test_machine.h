#pragma once
// The test machine: scripted keys, a simulated clock, recording speaker and
// printer, and a temporary game directory of its own.

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/context.h"
#include "platform/files/host_files.h"
#include "platform/machine.h"

namespace trov::test {

// Running out of keys ends the test with this instead of a hang.
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("the test's key script ran out") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  void Type(std::string_view text);  // one key per byte
  void Press(std::string key) { keys_.push_back(std::move(key)); }
  void PressExtended(int scan) { keys_.push_back(ExtendedKey(scan)); }
  std::string Poll() override;
  void WaitForInput(int) override;
  size_t pending() const { return keys_.size(); }
  int polls() const { return polls_; }

 private:
  std::deque<std::string> keys_;
  int polls_ = 0;
  int idle_waits_ = 0;
};

// Starts at 12:00:00 on 12-23-2026; sleeping moves it on at once.
class SimulatedClock : public Clock {
 public:
  float SecondsSinceMidnight() override { return static_cast<float>(seconds_); }
  std::string Date() override { return date_; }
  std::string Time() override;
  void Sleep(int milliseconds) override;
  // Only sleeping moves it, and Set does not: it never wraps or jumps.
  double MonotonicSeconds() override { return slept_seconds_; }
  void Set(std::string date, double seconds_since_midnight) {
    date_ = std::move(date);
    seconds_ = seconds_since_midnight;
  }
  double slept_seconds() const { return slept_seconds_; }

 private:
  std::string date_ = "12-23-2026";
  double seconds_ = 12 * 3600;
  double slept_seconds_ = 0;
};

class RecordingSpeaker : public Speaker {
 public:
  void PlayBackground(std::string_view music) override { played.emplace_back(music); }
  void ArmTrigger(int limit) override { armed_limit = limit; }
  void SetTriggerEnabled(bool enabled) override { trigger_enabled = enabled; }
  bool TakeTriggerEvent() override {
    if (pending_events == 0) return false;
    --pending_events;
    return true;
  }
  std::vector<std::string> played;
  int armed_limit = 0;
  bool trigger_enabled = false;
  int pending_events = 0;
};

class RecordingPrinter : public Printer {
 public:
  void PrintLine(std::string_view text) override { lines.emplace_back(text); }
  void EndJob() override { ++jobs; }
  std::vector<std::string> lines;
  int jobs = 0;
};

// Counts presentations, so tests can tell that waits show the screen, and
// notes which state of the screen was shown last.
class CountingDisplay : public Display {
 public:
  void Present(const Screen& screen) override {
    ++presents;
    shown_generation = screen.generation();
  }
  // Whether the screen as it stands now is what was shown last.
  bool Shows(const Screen& screen) const {
    return presents > 0 && shown_generation == screen.generation();
  }
  int presents = 0;
  std::uint64_t shown_generation = 0;
};

// Keeps every notice as it was given, before any escaping.
class RecordingNotices : public Notices {
 public:
  struct LogLine {
    std::string text;
    bool failed = false;
    bool operator==(const LogLine&) const = default;
  };
  void Note(std::string_view line) override { notes.emplace_back(line); }
  void SystemLog(std::string_view line, bool failed) override {
    logged.push_back({std::string(line), failed});
  }
  std::vector<std::string> notes;
  std::vector<LogLine> logged;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct TestMachine {
  TestMachine();
  // The files go through `other_host` instead of `host`, which then stays unused.
  explicit TestMachine(HostFiles& other_host);
  TempDir dir;
  Screen screen;
  ScriptedKeyboard keyboard;
  CountingDisplay display;
  SimulatedClock clock;
  PosixFiles host;
  Files files;
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  RecordingNotices notices;
  Machine machine;
  Context cx;

  // Host files of the game directory, by their exact host name.
  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  bool HasFile(const std::string& name) const;
};

}  // namespace trov::test
