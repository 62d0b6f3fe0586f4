#include "platform/game_owner.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_run.h"

namespace trov {
namespace {

TEST(GameOwner, OnlyRootInAnotherAccountsFolderSwitches) {
  const std::optional<AccountEntry> bbs = AccountEntry{"bbs", 120};
  struct Case {
    const char* what;
    uid_t effective;
    uid_t owner;
    std::optional<AccountEntry> entry;
    std::optional<AccountSwitch> expected;
  };
  const Case cases[] = {
      {"the sysop's own account", 1000, 500, bbs, std::nullopt},
      {"root in root's folder", 0, 0, std::nullopt, std::nullopt},
      {"root in the game's folder", 0, 500, bbs, AccountSwitch{500, 120, "bbs", true}},
      // No entry: the folder's group, no supplementary groups, named by number.
      {"root, an owner with no entry", 0, 4321, std::nullopt,
       AccountSwitch{4321, 77, "4321", false}},
  };
  for (const Case& c : cases) {
    std::optional<AccountSwitch> plan = PlanAccountSwitch(c.effective, c.owner, 77, c.entry);
    ASSERT_EQ(plan.has_value(), c.expected.has_value()) << c.what;
    if (!plan) continue;
    EXPECT_EQ(plan->user, c.expected->user) << c.what;
    EXPECT_EQ(plan->group, c.expected->group) << c.what;
    EXPECT_EQ(plan->name, c.expected->name) << c.what;
    EXPECT_EQ(plan->with_group_list, c.expected->with_group_list) << c.what;
  }
}

// Reports "uid gid groups" as the child sees them after the switch.
std::string IdsAfter(const AccountSwitch& account) {
  test::ChildRun run = test::RunInChild([&](int report) {
    std::string why = BecomeAccount(account);
    std::string text = why.empty() ? "" : "failed: " + why;
    if (why.empty()) {
      uid_t r = 0, e = 0, s = 0;
      getresuid(&r, &e, &s);
      gid_t rg = 0, eg = 0, sg = 0;
      getresgid(&rg, &eg, &sg);
      std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)));
      if (getgroups(static_cast<int>(groups.size()), groups.data()) < 0) return 3;
      text = std::to_string(r) + "," + std::to_string(e) + "," + std::to_string(s) + " " +
             std::to_string(rg) + "," + std::to_string(eg) + "," + std::to_string(sg) + " [";
      for (gid_t g : groups) text += std::to_string(g) + ";";
      text += "]";
      // Root is gone for good.
      if (setuid(0) == 0 || setreuid(0, 0) == 0) text += " root came back";
    }
    if (write(report, text.data(), text.size()) < 0) return 2;
    return 0;
  });
  EXPECT_EQ(run.status, 0);
  return run.reported;
}

TEST(GameOwner, TheSwitchTakesEveryIdAndLeavesNoWayBack) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can switch accounts";
  // An account with no entry: its folder's group and no other.
  EXPECT_EQ(IdsAfter({54321, 54320, "54321", false}), "54321,54321,54321 54320,54320,54320 []");
  // With a group list: "root" is the one name every system has; its list
  // holds its own group 0 at least.
  std::string listed = IdsAfter({54321, 0, "root", true});
  EXPECT_EQ(listed.rfind("54321,54321,54321 0,0,0 [", 0), 0u) << listed;
  EXPECT_NE(listed.find("0;"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("root came back"), std::string::npos) << listed;
}

}  // namespace
}  // namespace trov
