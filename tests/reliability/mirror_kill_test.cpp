// A mirror step stopped at each of its file calls, as a kill leaves the files
// just before the call and as the failure of the call leaves them: the
// drawing is always wholly the old one or wholly the mirrored one, with the
// lines after the 25th still in it, and a failure leaves no work file.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "levels/mirror_drawing.h"
#include "platform/files/whole_file.h"
#include "reliability/fault_game.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using namespace test;

constexpr char kDrawing[] = "TrovData/Trov3";

// 27 lines drawn in a Linux editor: UTF-8 box characters, LF line ends.
std::string LinuxDrawing() {
  std::string text = "┌──U──┐\n";
  for (int k = 2; k <= 27; ++k) text += "│ line " + std::to_string(k) + " X\n";
  return text;
}

StoppedRun Mirror(FaultHost& host, int k, FaultKind kind) {
  TestMachine tm(host);
  tm.WriteFile(kDrawing, LinuxDrawing());
  tm.keyboard.Type("ny");
  return RunStopped(host, tm, k, EIO, kind, [&] { MirrorDrawing(tm.cx, "TrovData\\Trov3"); });
}

// What is wrong with the files; empty when nothing. A kill may leave the
// work file, which nothing of the game reads, and so may a disk on which even
// deleting it fails; any other failure removes it.
std::string Problems(const FileTree& tree, const std::string& old_text, const std::string& new_text,
                     bool work_file_may_stay) {
  std::string problems;
  auto it = tree.find(kDrawing);
  if (it == tree.end()) return " the drawing is gone;";
  if (it->second != old_text && it->second != new_text) problems += " the drawing is torn;";
  for (const auto& [name, bytes] : tree) {
    if (work_file_may_stay) break;
    if (name.ends_with(kFreshFileSuffix)) problems += " " + name + " is left;";
  }
  return problems;
}

TEST(MirrorKill, AtEveryFileCallTheDrawingIsWholeAndKeepsItsLastLines) {
  FaultHost host;
  StoppedRun clean = Mirror(host, 0, FaultKind::kOnce);
  ASSERT_FALSE(clean.failed);
  const std::string old_text = LinuxDrawing();
  const std::string new_text = clean.after.at(kDrawing);
  ASSERT_NE(new_text, old_text);
  ASSERT_TRUE(new_text.ends_with("│ line 26 X\n│ line 27 X\n"));
  ASSERT_GT(clean.calls, 3);

  for (FaultKind kind : {FaultKind::kOnce, FaultKind::kFromThenOn, FaultKind::kHalfWrite}) {
    for (int k = 1; k <= clean.calls; ++k) {
      StoppedRun stopped = Mirror(host, k, kind);
      EXPECT_EQ(Problems(stopped.at_kill, old_text, new_text, true), "")
          << "killed before call " << k;
      if (!stopped.failed) continue;  // a half write of a call that is no write
      EXPECT_EQ(Problems(stopped.after, old_text, new_text, kind == FaultKind::kFromThenOn), "")
          << "call " << k << " failed";
    }
  }
  std::cout << "[ kill     ] Mirror: " << clean.calls << " calls, three kinds of fault\n";
}

}  // namespace
}  // namespace trov
