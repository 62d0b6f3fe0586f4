#pragma once
// What every routine receives: the machine and the program-wide state.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace trov {

struct ProgramState {
  // 1 while the program runs unattended: nothing is asked.
  int AutoMode = 0;
  // The error context, set by the routines that announce themselves.
  std::string LastModule;
  std::string LastRoutine;
  float BugSW = 0;
  std::int16_t SysopNumber = 0;
  std::int16_t SysopMailWaiting = 0;
  int MenuChoice = 0;
  // The background tune's progress.
  float MusicStepNo = 0;
  int MusicCount = 0;
};

struct Context {
  Machine& machine;
  ProgramState state;
  // The routine the speaker's queue-low trigger runs, once armed.
  std::function<void(Context&)> queue_low_routine;
  bool in_queue_low_routine = false;
  // The unattended purge deletes players idle more than this many days.
  int unattended_idle_days = 30;
  // Players no purge deletes, besides those of TrovKeep.txt: --keep's names.
  std::vector<std::string> keep_names = {};
  // The traces of a stopped run are mended once a run, before its first write.
  bool traces_mended = false;
};

// A routine's entry announcement for the error record.
void Announce(Context& cx, const char* module, const char* routine, float bug_sw);

// What happens between the program's steps: the screen is shown, the tune's
// trigger is served and a signal ends the run. Every wait calls it.
void ServiceEvents(Context& cx);

// The screen on the terminal at once. Called before a step that may take
// time (a print job, whole-file copies, deletions), so that what the program
// printed stands while the step runs; keys typed meanwhile wait in order.
void ShowScreenNow(Context& cx);

}  // namespace trov
