#pragma once
// What every fuzz target shares: a test machine in a private temporary game
// folder, the input cut into parts, and the failures that count as findings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "support/test_machine.h"

namespace trov::fuzz {

// The input's parts, cut at each line "@@@@" (a part may be empty).
inline std::vector<std::string> Parts(const std::uint8_t* data, size_t size, size_t wanted) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  constexpr std::string_view kCut = "\n@@@@\n";
  while (parts.size() + 1 < wanted) {
    size_t at = text.find(kCut);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kCut.size());
  }
  parts.emplace_back(text);
  parts.resize(wanted);
  return parts;
}

// Runs `action`; the end of the keys and the failures in `expected` are
// answers the program may give to such input. Any other failure is a finding.
template <typename Action>
void Guarded(Action&& action, std::initializer_list<int> expected = {}) {
  try {
    action();
  } catch (const test::KeysExhausted&) {
  } catch (const Failure& failure) {
    for (int code : expected) {
      if (failure.code() == code) return;
    }
    std::fprintf(stderr, "finding: failure %d: %s\n", failure.code(), failure.what());
    std::abort();
  }
}

}  // namespace trov::fuzz
