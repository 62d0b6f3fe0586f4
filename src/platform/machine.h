#pragma once
// Everything the program reaches of the machine, in one place, so the same
// code runs on a real terminal and in a test.

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files/files.h"
#include "platform/keyboard.h"
#include "platform/notices.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace trov {

struct Machine {
  Screen& screen;
  Keyboard& keyboard;
  Display& display;
  Clock& clock;
  Files& files;
  Speaker& speaker;
  Printer& printer;
  Notices& notices;
};

}  // namespace trov
