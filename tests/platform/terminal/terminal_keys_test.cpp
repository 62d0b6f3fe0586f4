// The keys of the common terminals (terminal_key_table.h) fed byte by byte to
// the escape-sequence decoder as the terminal reads them after ESC: each must
// end exactly at its last byte and give its DOS code.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_translation.h"
#include "platform/terminal/terminal_key_table.h"

namespace trov {
namespace {

// The bytes after ESC, one at a time, until the decoder has a whole sequence:
// it must be complete at the last byte and not before.
std::string Decode(std::string_view bytes) {
  EXPECT_EQ(bytes.substr(0, 1), "\x1b");
  std::string sequence;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    sequence += bytes[i];
    SequenceProgress progress = EscapeSequenceProgress(sequence);
    bool last = i + 1 == bytes.size();
    if (progress != (last ? SequenceProgress::kComplete : SequenceProgress::kIncomplete)) {
      ADD_FAILURE() << "after " << i << " byte(s) the sequence is "
                    << (progress == SequenceProgress::kComplete ? "complete" : "malformed");
      return "(framing)";
    }
  }
  return TranslateEscapeSequence(sequence);
}

std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(TerminalKeysTest, EveryTerminalsPlainKeysGiveTheirDosCodes) {
  for (const TerminalKey& k : kPlainKeys) {
    EXPECT_EQ(Decode(k.bytes), Ext(k.scan)) << k.terminal << " " << k.key;
  }
}

TEST(TerminalKeysTest, ModifiedKeysWithADosCodeGiveIt) {
  for (const TerminalKey& k : kModifiedKeys) {
    EXPECT_EQ(Decode(k.bytes), Ext(k.scan)) << k.terminal << " " << k.key;
  }
}

TEST(TerminalKeysTest, WholeSequencesWithoutADosCodeGiveNothing) {
  // The old keyboard had no code for these; they must be swallowed whole, not
  // leave letters behind.
  for (std::string_view bytes : {
           "\x1b[1;5A",  // Ctrl+Up
           "\x1b[1;3D",  // Alt+Left
           "\x1b[2;5~",  // Ctrl+Ins
           "\x1b[1;6P",  // Ctrl+Shift+F1
           "\x1b[1;9A",  // Meta+Up
           "\x1b[[F",    // beyond the Linux console's F5
           "\x1b[16~",   // a gap in the numbering
           "\x1b[25~",   // F13
           "\x1b[200~",  // start of a paste
           "\x1b[P",     // a letter that is a key only with a modifier
           "\x1bOx",     // keypad 8 in application mode
       }) {
    EXPECT_EQ(Decode(bytes), "") << bytes.substr(1);
  }
}

TEST(TerminalKeysTest, BytesThatCannotContinueASequenceAreNotTakenIntoIt) {
  // The byte that breaks the sequence is left for the next key.
  const std::pair<std::string_view, SequenceProgress> cases[] = {
      {"[", SequenceProgress::kIncomplete},     {"O", SequenceProgress::kIncomplete},
      {"[[", SequenceProgress::kIncomplete},    {"[1;5", SequenceProgress::kIncomplete},
      {"O5", SequenceProgress::kIncomplete},    {"[1\x01", SequenceProgress::kMalformed},
      {"[[1", SequenceProgress::kMalformed},    {"O\r", SequenceProgress::kMalformed},
      {"O5\x7f", SequenceProgress::kMalformed}, {"x", SequenceProgress::kMalformed},
  };
  for (const auto& [sequence, progress] : cases) {
    EXPECT_EQ(EscapeSequenceProgress(sequence), progress) << sequence;
  }
}

}  // namespace
}  // namespace trov
