#include "console/context.h"

#include "platform/signals.h"

namespace trov {

void Announce(Context& cx, const char* module, const char* routine, float bug_sw) {
  cx.state.LastModule = module;
  cx.state.LastRoutine = routine;
  cx.state.BugSW = bug_sw;
}

void ServiceEvents(Context& cx) {
  ThrowIfSignalled();
  // While the routine runs, a new trigger stays with the speaker until it has returned.
  if (cx.queue_low_routine && !cx.in_queue_low_routine && cx.machine.speaker.TakeTriggerEvent()) {
    cx.in_queue_low_routine = true;
    try {
      cx.queue_low_routine(cx);
    } catch (...) {
      cx.in_queue_low_routine = false;
      throw;
    }
    cx.in_queue_low_routine = false;
  }
  ShowScreenNow(cx);
}

void ShowScreenNow(Context& cx) { cx.machine.display.Present(cx.machine.screen); }

}  // namespace trov
