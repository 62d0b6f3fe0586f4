#include "mail/compaction_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace trov {
namespace {

// Runs the plan over slots that name their letter (0 for free) and checks that
// every batch moves letters into slots free at its start, out of slots no
// move of it writes; returns the slots after the last batch.
std::vector<int> Run(std::vector<int> slots, const std::vector<std::vector<SlotMove>>& batches,
                     std::string& fault) {
  auto at = [&](std::int64_t slot) -> int& { return slots[static_cast<size_t>(slot - 1)]; };
  for (size_t b = 0; b < batches.size() && fault.empty(); ++b) {
    std::set<std::int64_t> targets, sources;
    for (const SlotMove& move : batches[b]) {
      const std::string where = "batch " + std::to_string(b) + ", " + std::to_string(move.from) +
                                " to " + std::to_string(move.to);
      if (move.from < 1 || move.to < 1 || move.from > static_cast<std::int64_t>(slots.size()) ||
          move.to > static_cast<std::int64_t>(slots.size())) {
        fault = where + ": no such slot";
      } else if (at(move.to) != 0) {
        fault = where + ": into a slot that is not free";
      } else if (at(move.from) == 0) {
        fault = where + ": out of a free slot";
      } else if (!targets.insert(move.to).second || !sources.insert(move.from).second) {
        fault = where + ": a slot used twice";
      }
    }
    for (std::int64_t slot : targets) {
      if (sources.count(slot))
        fault = "batch " + std::to_string(b) + ": a slot both emptied and filled";
    }
    if (!fault.empty()) break;
    std::vector<int> moved;
    for (const SlotMove& move : batches[b]) moved.push_back(at(move.from));
    for (const SlotMove& move : batches[b]) at(move.from) = 0;
    for (size_t k = 0; k < moved.size(); ++k) at(batches[b][k].to) = moved[k];
  }
  return slots;
}

void ExpectCompacted(const std::vector<bool>& in_use, size_t most_batches) {
  std::vector<int> slots, letters;
  for (bool used : in_use) {
    slots.push_back(used ? static_cast<int>(letters.size()) + 1 : 0);
    if (used) letters.push_back(slots.back());
  }
  std::vector<std::vector<SlotMove>> batches = PlanCompaction(in_use);
  std::string fault;
  std::vector<int> after = Run(slots, batches, fault);
  ASSERT_EQ(fault, "");
  std::vector<int> expected = letters;
  expected.resize(slots.size(), 0);
  EXPECT_EQ(after, expected) << "the letters are not in their order at the bottom";
  EXPECT_LE(batches.size(), most_batches);
}

TEST(CompactionPlan, LettersEndInTheirOrderAtTheBottomThroughBatchesThatNeverOverwrite) {
  struct Case {
    const char* what;
    std::vector<bool> in_use;
    size_t most_batches;
  } cases[] = {
      {"nothing", {}, 0},
      {"all free", {false, false, false}, 0},
      {"all letters", {true, true, true}, 0},
      {"already at the bottom", {true, true, false, false}, 0},
      {"one letter at the top", {false, false, false, true}, 1},
      {"one hole at the bottom", {false, true, true, true, true}, 8},
      {"holes between", {true, false, true, false, false, true, true, false, true}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCompacted(c.in_use, c.most_batches);
  }
}

// A full index of 4,681 slots with holes spread at random: filling each hole
// with the next letter above it takes some (slots / holes) x ln(holes)
// batches; stepping aside about twice slots / holes.
TEST(CompactionPlan, AFullIndexTakesAboutTwiceSlotsOverHolesBatches) {
  std::mt19937 random(20270103);
  for (int holes : {1, 10, 94, 328, 2340, 4680}) {
    SCOPED_TRACE(std::to_string(holes) + " holes");
    std::vector<bool> in_use(4681, true);
    for (int made = 0; made < holes;) {
      size_t slot = random() % in_use.size();
      if (in_use[slot]) {
        in_use[slot] = false;
        ++made;
      }
    }
    ExpectCompacted(in_use, 2 * 4681 / static_cast<size_t>(holes) + 4);
  }
}

}  // namespace
}  // namespace trov
