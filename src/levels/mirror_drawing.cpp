#include "levels/mirror_drawing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "data/level_file.h"
#include "levels/drawing_reader.h"
#include "platform/cp437.h"
#include "platform/files/whole_file.h"

namespace trov {
namespace {

constexpr size_t kLineLength = 80;
constexpr size_t kLineText = 78;
constexpr std::string_view kDosLineEnd = "\x0A\x0D";
constexpr size_t kNormalisedEighteenLines = kDrawingLines * kLineLength;  // 1,440
// The normalised form holds no more lines than this; the lines after them,
// which the converter never reads, follow them unchanged.
constexpr size_t kMaxNormalisedLines = 25;
// A drawing that reads as one line longer than this is a file whose line
// ends were not read as such; normalising would keep 78 characters of it.
constexpr size_t kLongestSingleLine = 80;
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

// A drawing in its normalised form: lines of at most 78 characters and the
// bytes after the 25th line. A DOS drawing of exactly 1,440 bytes is taken as
// normalised already: its lines are its 80-byte slices as they stand.
struct NormalForm {
  enum class Kind { kDos, kLinux, kSlices } kind = Kind::kDos;
  bool utf8 = false;
  std::string_view linux_line_end = "\n";
  std::vector<std::string> lines;
  std::string rest;
};

std::optional<NormalForm> ToNormalForm(std::string_view bytes) {
  DrawingText text = SplitDrawing(bytes, kMaxNormalisedLines);
  NormalForm form;
  if (text.form == DrawingForm::kDos && bytes.size() == kNormalisedEighteenLines) {
    form.kind = NormalForm::Kind::kSlices;
    for (size_t at = 0; at < bytes.size(); at += kLineLength) {
      form.lines.emplace_back(bytes.substr(at, kLineLength));
    }
    return form;
  }
  if (text.lines.size() == 1 && text.lines[0].size() > kLongestSingleLine) return std::nullopt;
  if (text.form == DrawingForm::kLinux) form.kind = NormalForm::Kind::kLinux;
  form.utf8 = text.utf8;
  // UTF-8 with CR LF keeps CR LF, so that the lines after the 25th still
  // end as the ones before them.
  if (text.cr_line_ends) form.linux_line_end = "\r\n";
  for (std::string& line : text.lines) form.lines.push_back(line.substr(0, kLineText));
  form.rest = std::move(text.rest);
  return form;
}

// One line of a Linux drawing: trailing blanks dropped, in UTF-8 when the
// drawing was read so, and its own line end.
void AppendLinuxLine(std::string& out, std::string_view line, const NormalForm& form) {
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  for (char c : line) {
    auto byte = static_cast<std::uint8_t>(c);
    if (form.utf8 && byte >= 0x80) {
      AppendUtf8(out, Cp437ToUnicode(byte));
    } else {
      out += c;
    }
  }
  out += form.linux_line_end;
}

// A Linux drawing's lines as AppendLinuxLine writes them; otherwise 78
// characters blank-filled and LF CR.
std::string FormBytes(const NormalForm& form) {
  std::string out;
  for (const std::string& line : form.lines) {
    if (form.kind == NormalForm::Kind::kSlices) {
      out += line;
    } else if (form.kind == NormalForm::Kind::kDos) {
      out += line;
      out.append(kLineText - line.size(), ' ');
      out += kDosLineEnd;
    } else {
      AppendLinuxLine(out, line, form);
    }
  }
  return out + form.rest;
}

std::string MirroredLine(const std::string& line, bool left_right, bool top_bottom) {
  std::string used = line.substr(0, kDrawingLineWidth);
  used.resize(kDrawingLineWidth, ' ');
  if (left_right) std::reverse(used.begin(), used.end());
  for (char& c : used) {
    c = static_cast<char>(MirrorGlyph(static_cast<std::uint8_t>(c), left_right, top_bottom));
  }
  used.append(3, ' ');
  if (line.size() > kMirroredBytes) used += line.substr(kMirroredBytes);
  return used;
}

void Mirror(NormalForm& form, bool left_right, bool top_bottom) {
  size_t mirrored = std::min<size_t>(form.lines.size(), kDrawingLines);
  for (size_t i = 0; i < mirrored; ++i) {
    form.lines[i] = MirroredLine(form.lines[i], left_right, top_bottom);
  }
  if (!top_bottom) return;
  // Lines 1 to 18 always change places, however many the drawing has; the
  // lines that were never there come back as blank lines.
  if (form.lines.size() < kDrawingLines) {
    form.lines.resize(kDrawingLines);
  }
  std::reverse(form.lines.begin(), form.lines.begin() + kDrawingLines);
}

void ShowOneLongLine(Context& cx) {
  cx.machine.screen.PrintAt(
      24, 1, "  One line of over 80 characters: line ends not read, drawing left as it was");
  WaitKey(cx);
}

}  // namespace

std::uint8_t MirrorGlyph(std::uint8_t glyph, bool left_right, bool top_bottom) {
  if (left_right) glyph = Exchange(glyph, kLeftRightPairs);
  if (top_bottom) glyph = Exchange(glyph, kTopBottomPairs);
  return glyph;
}

bool NormaliseDrawing(Context& cx, std::string_view drawing_name) {
  Files& files = cx.machine.files;
  std::string bytes = ReadDrawingBytes(files, drawing_name);
  std::optional<NormalForm> form = ToNormalForm(bytes);
  if (!form) return false;
  if (form->kind != NormalForm::Kind::kSlices)
    ReplaceFileWhole(files, drawing_name, FormBytes(*form));
  return true;
}

void MirrorDrawing(Context& cx, std::string_view drawing_name) {
  Screen& screen = cx.machine.screen;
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

  // Normalised and mirrored in one replacement of the whole file, so that a
  // stop at any moment leaves the drawing as it was or as it is now.
  Files& files = cx.machine.files;
  std::optional<NormalForm> form = ToNormalForm(ReadDrawingBytes(files, drawing_name));
  if (!form) {
    ShowOneLongLine(cx);
    return;
  }
  Mirror(*form, left_right, top_bottom);
  ReplaceFileWhole(files, drawing_name, FormBytes(*form));
  screen.Clear();
}

}  // namespace trov
