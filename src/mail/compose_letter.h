#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/context.h"
#include "data/mail_files.h"

namespace trov {

struct ComposedLetter {
  bool abandoned = false;
  std::string topic;  // as typed; the sender trims it
  std::array<std::string, kLinesPerLetter> lines;
};

// The letter form: topic and seven lines until "/M" sends or "/Q" abandons.
ComposedLetter ComposeLetter(Context& cx, std::string_view addressee);
// The one-line field editor over a row of underscores, from `first_column`
// up to `end_column`, continuing after `initial`.
std::string LineEdit(Context& cx, int row, int first_column, int end_column,
                     const std::string& initial);
void PlaceCursor(Context& cx, int row, int column);

}  // namespace trov
