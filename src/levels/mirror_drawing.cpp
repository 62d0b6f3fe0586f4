#include "levels/mirror_drawing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/level_file.h"
#include "levels/drawing_reader.h"
#include "console/console.h"

namespace trov {
namespace {

constexpr int kLineLength = 80;
constexpr int kLineText = 78;
constexpr std::string_view kLineEnd = "\x0A\x0D";
constexpr std::int64_t kNormalisedEighteenLines = kDrawingLines * kLineLength;  // 1,440
// The normalised form holds no more lines than this; lines after the 25th,
// which the converter never reads, are dropped.
constexpr size_t kMaxNormalisedLines = 25;
// A line keeps its first 62 characters and three blanks after them.
constexpr size_t kMirroredBytes = kDrawingLineWidth + 3;

using GlyphPair = std::pair<std::uint8_t, std::uint8_t>;

constexpr GlyphPair kLeftRightPairs[] = {
    {185, 204}, {187, 201}, {188, 200}, {180, 195}, {191, 218}, {217, 192},
};
constexpr GlyphPair kTopBottomPairs[] = {
    {202, 203}, {187, 188}, {201, 200}, {191, 217}, {218, 192}, {193, 194},
};

template <size_t N>
std::uint8_t Exchange(std::uint8_t glyph, const GlyphPair (&pairs)[N]) {
  for (const auto& [a, b] : pairs) {
    if (glyph == a) return b;
    if (glyph == b) return a;
  }
  return glyph;
}

bool IsYes(const std::string& key) { return key == "Y" || key == "y"; }

std::string NormalisedLine(std::string_view line) {
  std::string out(line.substr(0, kLineText));
  out.resize(kLineText, ' ');
  out += kLineEnd;
  return out;
}

// Line `record` as the exchange of top and bottom writes it back: a line past
// the end of the drawing reads as zeros, and is written as a blank line
// instead so that the file stays a clean normalised drawing.
std::string LineOrBlank(Files& files, int number, int record, std::int64_t lines) {
  if (record > lines) return NormalisedLine("");
  return files.Get(number, record);
}

}  // namespace

std::uint8_t MirrorGlyph(std::uint8_t glyph, bool left_right, bool top_bottom) {
  if (left_right) glyph = Exchange(glyph, kLeftRightPairs);
  if (top_bottom) glyph = Exchange(glyph, kTopBottomPairs);
  return glyph;
}

void NormaliseDrawing(Context& cx, std::string_view drawing_name) {
  Files& files = cx.m.files;
  int number = files.FreeFile();
  files.OpenInput(number, drawing_name);
  if (files.Lof(number) == kNormalisedEighteenLines) {
    files.Close(number);
    return;
  }
  std::vector<std::string> lines;
  while (lines.size() < kMaxNormalisedLines) {
    std::optional<std::string> line = ReadDrawingLine(files, number);
    if (!line) break;
    lines.push_back(NormalisedLine(*line));
  }
  files.Close(number);
  files.OpenOutput(number, drawing_name);
  for (const std::string& line : lines) files.Write(number, line);
  files.Close(number);
}

void MirrorDrawing(Context& cx, std::string_view drawing_name) {
  Screen& screen = cx.m.screen;
  screen.PrintAt(23, 2, "  Mirror Trov .... Left <=> Right .... Y/N => ");
  bool left_right = IsYes(WaitKey(cx));
  bool top_bottom = false;
  if (left_right) {
    screen.PrintLine("Yes");
  } else {
    screen.PrintLine("No");
    screen.PrintAt(23, 2, "  Mirror Trov ..... Top <=> Bottom ... Y/N =>      ");
    screen.PrintAt(23, 2, "  Mirror Trov ..... Top <=> Bottom ... Y/N => ");
    top_bottom = IsYes(WaitKey(cx));
    screen.Print(top_bottom ? "Yes" : "No");
  }
  if (!left_right && !top_bottom) return;

  NormaliseDrawing(cx, drawing_name);
  Files& files = cx.m.files;
  int number = files.FreeFile();
  files.OpenRandom(number, drawing_name, kLineLength);
  std::int64_t lines = files.Lof(number) / kLineLength;
  std::int64_t mirrored = std::min<std::int64_t>(lines, kDrawingLines);
  for (int i = 1; i <= mirrored; ++i) {
    std::string record = files.Get(number, i);
    std::string used = record.substr(0, kDrawingLineWidth);
    if (left_right) std::reverse(used.begin(), used.end());
    for (char& c : used) {
      c = static_cast<char>(MirrorGlyph(static_cast<std::uint8_t>(c), left_right, top_bottom));
    }
    used.resize(kMirroredBytes, ' ');
    record.replace(0, kMirroredBytes, used);
    files.Put(number, i, record);
  }
  if (top_bottom) {
    // Lines 1 to 18 always change places, however many the drawing has.
    for (int k = 1; k <= kDrawingLines / 2; ++k) {
      int other = kDrawingLines + 1 - k;
      std::string upper = LineOrBlank(files, number, k, lines);
      std::string lower = LineOrBlank(files, number, other, lines);
      files.Put(number, k, lower);
      files.Put(number, other, upper);
    }
  }
  files.Close(number);
  screen.Clear();
}

}  // namespace trov
