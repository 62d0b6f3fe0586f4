#pragma once
// The mail operations done the slow way, step by step as they were first
// written: every search for a free slot starts at record 1, every "is a letter
// to this user left?" rescans the whole index, every compaction pass looks for
// the lowest hole from record 1. The program's faster forms must leave the
// files byte for byte as these do.

#include <cstdint>

#include "console/context.h"
#include "mail/compose_letter.h"

namespace trov::test {

void StepByStepDeleteUserMail(Context& cx, std::int64_t user, int log_file);
// The copies of a composed letter to every player in use, as the sender makes them.
void StepByStepSendToAll(Context& cx, const ComposedLetter& letter);
void StepByStepCompressMail(Context& cx);
// Players in use, and the place of `record` among them (0 when it is free).
struct StepByStepPlacing {
  std::int64_t players = 0;
  std::int64_t position = 0;
};
StepByStepPlacing StepByStepCountPlayers(Context& cx, int log_file, std::int64_t record);
// The unattended zap of one player: the player's mail step by step, the
// memory file found by reading the TrovData folder afresh, then the record.
void StepByStepZap(Context& cx, int log_file, std::int64_t record);
// The review's L as first written: one record a step, with its two wraps.
void StepByStepStepBack(Context& cx, int log_file, std::int64_t& current_user);
// The record the status display settles on: from the one asked for, one
// record a step, wrapping to record 1 past the end; 0 for a log without players.
std::int64_t StepByStepRecordShown(Context& cx, int log_file, std::int64_t current_user);

}  // namespace trov::test
