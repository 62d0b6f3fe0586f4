#pragma once

#include <string_view>

namespace trov {

// The day count of a mm-dd-yyyy text: no leap days, the year's last two digits.
float DayNumber(std::string_view date);
// The absolute difference of the two dates' day counts.
float DaysBetween(std::string_view a, std::string_view b);
// The platform's numeric reading of a text: leading blanks skipped, blanks
// inside ignored, stops at the first character that cannot go on; 0 if none.
double NumericValue(std::string_view text);

}  // namespace trov
