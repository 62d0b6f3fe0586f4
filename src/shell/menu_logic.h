#pragma once

#include "console/context.h"

namespace trov {

// The main menu's choices; the numbers are those MenuChoice holds.
enum class MainMenuChoice {
  kQuit = 1,
  kConvert = 2,
  kUserReview = 3,
  kViewLevel = 4,
  kShowConfiguration = 5,
  kReadAllMail = 6,
  kPurge = 7,
  kSendToAll = 8,
  kPrintLevels = 9,
};

// Draws the main menu, waits for a valid key, echoes the choice, pauses one
// second; returns the choice and leaves its number in MenuChoice.
MainMenuChoice MenuLogic(Context& cx);

}  // namespace trov
