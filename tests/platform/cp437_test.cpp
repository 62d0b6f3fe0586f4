#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace trov {
namespace {

TEST(Cp437, GlyphsOfTheBytesTheProgramDrawsAndTheControlRange) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const std::vector<Case> cases = {
      {0x00, U' '},    {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x08, U'◘'},
      {0x09, U'○'},    {0x0A, U'◙'}, {0x0D, U'♪'}, {0x11, U'◄'}, {0x19, U'↓'},
      {0x1A, U'→'},    {0x1B, U'←'}, {0x1D, U'↔'}, {0x1F, U'▼'}, {0x20, U' '},
      {'A', U'A'},     {'~', U'~'},  {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x82, U'é'},
      {0xB0, U'░'},    {0xB3, U'│'}, {0xC4, U'─'}, {0xC8, U'╚'}, {0xC9, U'╔'},
      {0xCA, U'╩'},    {0xCB, U'╦'}, {0xCC, U'╠'}, {0xCD, U'═'}, {0xDB, U'█'},
      {0xE1, U'ß'},    {0xE3, U'π'}, {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte))),
              static_cast<std::uint32_t>(c.glyph))
        << "byte " << c.byte;
  }
}

TEST(Cp437, EveryByteFrom1To254HasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int b = 1; b <= 254; ++b) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(glyph, U' ') << "byte " << b << " would reach the terminal as a control";
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(glyph), b);
  }
}

TEST(Cp437, CharactersWithoutAByteMapToMinusOne) {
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
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01" "A\xC9\xCD\x1B", 5)),
            "\xE2\x98\xBA" "A" "\xE2\x95\x94" "\xE2\x95\x90" "\xE2\x86\x90");
  EXPECT_EQ(Cp437ToUtf8(std::string("\0\xFF", 2)), "  ");
}

}  // namespace
}  // namespace trov
