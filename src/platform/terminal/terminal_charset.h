#pragma once
// Which bytes stand for the screen's glyphs on the terminal. A terminal that
// declares itself a code page 437 terminal, by its TERM or by its locale's
// character set, is sent the CP437 bytes themselves; every other one UTF-8.

#include <string>
#include <string_view>

namespace trov {

enum class CharacterSet { kUtf8, kCp437 };

// `term`: TERM. `locale`: the locale's name as the environment gives it.
// `codeset`: the character set the C library reports for that locale, ""
// when the locale could not be loaded (its name still counts then).
CharacterSet ChooseCharacterSet(std::string_view term, std::string_view locale,
                                std::string_view codeset);

// LC_ALL, else LC_CTYPE, else LANG: the first that is set and not empty.
std::string LocaleNameFromEnvironment();

// True for the TERM values of code page 437 terminals.
bool IsCp437TerminalType(std::string_view term);
// True for the BBS kinds of CP437 terminal, which draw as glyphs the bytes
// 128-159 (others may take them for 8-bit controls: 0x9B is CSI) and the
// control codes they do not act on.
bool TerminalDrawsControlGlyphs(std::string_view term);

}  // namespace trov
