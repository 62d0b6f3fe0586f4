/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8 text in both
 * directions. The single-character tests pin chosen glyphs, then sweep 1 to 254 to show that no
 * two of those bytes share one. The string tests run the same mapping through UTF-8 encoding and
 * decoding. A refused code point gives -1, while refused text gives an empty optional.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace trov {
namespace {

TEST(Cp437, GlyphsOfTheBytesTheProgramDrawsAndTheControlRange) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const std::vector<Case> cases = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x08, U'◘'}, {0x09, U'○'},
      {0x0A, U'◙'}, {0x0D, U'♪'}, {0x11, U'◄'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'},
      {0x1D, U'↔'}, {0x1F, U'▼'}, {0x20, U' '}, {'A', U'A'},  {'~', U'~'},  {0x7F, U'⌂'},
      {0x80, U'Ç'}, {0x82, U'é'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC8, U'╚'},
      {0xC9, U'╔'}, {0xCA, U'╩'}, {0xCB, U'╦'}, {0xCC, U'╠'}, {0xCD, U'═'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE3, U'π'}, {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte))),
              static_cast<std::uint32_t>(c.glyph))
        << "byte " << c.byte;
  }
}

TEST(Cp437, EveryByteFrom1To254HasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  // The sweep stops short of 0 and 255 because both are drawn as a space, the glyph of byte 32,
  // and so could not map back.
  for (int b = 1; b <= 254; ++b) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(glyph, U' ') << "byte " << b << " would reach the terminal as a control";
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(glyph), b);
  }
}

TEST(Cp437, CharactersWithoutAByteMapToMinusOne) {
  // The no-break space is refused because byte 255 gives a plain space. Code points 7 and 27 are
  // refused because those bytes are drawn as a bullet and an arrow.
  for (char32_t cp : {U'€', U'中', U'\u00A0', U'\x07', U'\x1B', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437(cp), -1) << static_cast<std::uint32_t>(cp);
  }
}

TEST(Cp437, Utf8OfEveryLength) {
  struct Case {
    char32_t cp;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'╔', "\xE2\x95\x94"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, c.utf8);
  }
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, so
  // "\x01A" would be the single byte 0x1A.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01"
                                    "A\xC9\xCD\x1B",
                                    5)),
            "\xE2\x98\xBA"
            "A"
            "\xE2\x95\x94"
            "\xE2\x95\x90"
            "\xE2\x86\x90");
  // The length of 2 keeps the leading zero byte, which would otherwise end the string at once.
  EXPECT_EQ(Cp437ToUtf8(std::string("\0\xFF", 2)), "  ");
}

TEST(Cp437, Utf8TextToBytes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"plain", "Trov 5!", "Trov 5!"},
      {"frame and lines", "╔═╗│─┘", "\xC9\xCD\xBB\xB3\xC4\xD9"},
      {"letters and the smiley", "é¥☺░", "\x82\x9D\x01\xB0"},
      {"controls stand for themselves", "a\r\n\x1A", "a\r\n\x1A"},
      {"house", "⌂", "\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> bytes = Utf8ToCp437(c.utf8);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.cp437);
  }
  std::string every;
  for (int b = 1; b <= 254; ++b) every += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(every)), every);
}

TEST(Cp437, Utf8TextThatIsNotUtf8OrLacksAByteIsRefused) {
  // The malformed sequences would decode to real numbers if accepted: C1 81 gives 0x41, E0 80 B3
  // gives 0x33, ED A0 80 gives 0xD800 and F4 90 80 80 gives 0x110000.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no byte for the euro", "ab€"},
      {"no byte for an emoji", "\xF0\x9F\x98\x80"},
      {"delete is not the house", "\x7F"},
      {"stray continuation byte", "a\x80z"},
      {"cut short at the end", "a\xE2\x95"},
      {"lead without its continuation", "\xC3z"},
      {"overlong A", "\xC1\x81"},
      {"overlong line", "\xE0\x80\xB3"},
      {"surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"byte that never leads", "\xF8\x88\x80\x80\x80"},
  };
  for (const auto& [name, utf8] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Utf8ToCp437(utf8), std::nullopt);
  }
  // Decoding alone accepts the euro; it is the later step to a byte that refuses it.
  EXPECT_EQ(Utf8ToUnicode("\xE2\x82\xAC"
                          "A"),
            std::u32string(U"€A"));
  EXPECT_EQ(Utf8ToUnicode("\xE2\x82"), std::nullopt);
}

}  // namespace
}  // namespace trov
