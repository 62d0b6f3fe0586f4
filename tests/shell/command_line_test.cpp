#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace trov {
namespace {

TEST(CommandLine, AnyArgumentTextSelectsThePurgeButAHelpRequestNever) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLineRequest expected;
  } cases[] = {
      {{}, CommandLineRequest::kInteractive},
      {{""}, CommandLineRequest::kInteractive},
      {{"   "}, CommandLineRequest::kInteractive},
      {{"x"}, CommandLineRequest::kUnattended},
      {{"purge", "now"}, CommandLineRequest::kUnattended},
      {{"  /AUTO"}, CommandLineRequest::kUnattended},
      {{"--help"}, CommandLineRequest::kHelp},
      {{"-h"}, CommandLineRequest::kHelp},
      {{"/?"}, CommandLineRequest::kHelp},
      {{"--version"}, CommandLineRequest::kVersion},
      // Only a lone request is one; anything more is argument text.
      {{"--help", "x"}, CommandLineRequest::kUnattended},
      {{"--HELP"}, CommandLineRequest::kUnattended},
      {{"-help"}, CommandLineRequest::kUnattended},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(ReadCommandLine(c.arguments), c.expected) << shown;
  }
}

}  // namespace
}  // namespace trov
