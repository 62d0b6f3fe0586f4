#pragma once
// The order in which the compaction moves letters: every live letter ends in
// the slot of its rank (the letters keep their order), each move going into
// a slot free when its batch starts and out of one no other move of the batch
// writes, so a batch's writes may reach the disk in any order. Letters that
// stand where others belong first step aside into free slots above, so that
// a few dozen batches do for a full index what a letter-by-letter shift does
// in hundreds: a batch costs three flushes.

#include <cstdint>
#include <vector>

namespace trov {

struct SlotMove {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// `in_use[k - 1]` says whether slot k holds a letter.
std::vector<std::vector<SlotMove>> PlanCompaction(const std::vector<bool>& in_use);

}  // namespace trov
