#include "mail/compaction_plan.h"

#include <iterator>
#include <set>

namespace trov {

std::vector<std::vector<SlotMove>> PlanCompaction(const std::vector<bool>& in_use) {
  const auto slots = static_cast<std::int64_t>(in_use.size());
  std::vector<std::int64_t> where;               // where[rank - 1]: the letter's slot now
  std::vector<std::int64_t> rank_in(slots + 1);  // the rank of the letter in a slot, 0 if free
  std::set<std::int64_t> free;
  for (std::int64_t slot = 1; slot <= slots; ++slot) {
    if (in_use[static_cast<size_t>(slot - 1)]) {
      where.push_back(slot);
      rank_in[static_cast<size_t>(slot)] = static_cast<std::int64_t>(where.size());
    } else {
      free.insert(slot);
    }
  }
  const auto live = static_cast<std::int64_t>(where.size());
  auto out_of_place = [&](std::int64_t slot) {
    std::int64_t rank = rank_in[static_cast<size_t>(slot)];
    return rank != 0 && rank != slot;
  };
  std::vector<std::vector<SlotMove>> batches;
  // The slots a batch empties become free for the next one, not for itself.
  auto run = [&](std::vector<SlotMove>& batch) {
    for (const SlotMove& move : batch) {
      std::int64_t rank = rank_in[static_cast<size_t>(move.from)];
      rank_in[static_cast<size_t>(move.from)] = 0;
      rank_in[static_cast<size_t>(move.to)] = rank;
      where[static_cast<size_t>(rank - 1)] = move.to;
    }
    for (const SlotMove& move : batch) free.insert(move.from);
    if (!batch.empty()) batches.push_back(std::move(batch));
  };

  for (std::int64_t first = 1;;) {
    while (first <= live && where[static_cast<size_t>(first - 1)] == first) ++first;
    if (first > live) break;
    // Every slot below `first` holds its own letter, so every free slot lies
    // above. The block [first, end) grows while the letters in it that
    // belong elsewhere fit into the free slots above it.
    std::int64_t end = first, aside = 0;
    auto free_above = static_cast<std::int64_t>(free.size());
    while (end <= live) {
      std::int64_t more_aside = aside + (out_of_place(end) ? 1 : 0);
      std::int64_t fewer_free = free_above - (rank_in[static_cast<size_t>(end)] == 0 ? 1 : 0);
      if (more_aside > fewer_free) break;
      aside = more_aside;
      free_above = fewer_free;
      ++end;
    }
    // Those letters step aside into the highest free slots.
    std::vector<SlotMove> step_aside;
    auto spare = free.rbegin();
    for (std::int64_t slot = first; slot < end; ++slot) {
      if (!out_of_place(slot)) continue;
      step_aside.push_back({slot, *spare});
      ++spare;
    }
    for (const SlotMove& move : step_aside) free.erase(move.to);
    run(step_aside);
    // The block is free now but for letters at home: each of its letters comes home.
    std::vector<SlotMove> home;
    for (std::int64_t rank = first; rank < end; ++rank) {
      std::int64_t from = where[static_cast<size_t>(rank - 1)];
      if (from != rank) home.push_back({from, rank});
    }
    for (const SlotMove& move : home) free.erase(move.to);
    run(home);
  }
  return batches;
}

}  // namespace trov
