/*
 * Decides between CP437 bytes and UTF-8 by comparing lower-cased names. TERM is asked first;
 * failing that, either the codeset the C library reports or the one written in the locale's name
 * is enough. UTF-8 is the answer when nothing matches.
 */
#include "platform/terminal/terminal_charset.h"

#include <cctype>
#include <cstdlib>

namespace trov {
namespace {

std::string Lowered(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "IBM-437", "cp_437" and "Cp437" are one name.
bool IsCp437CodesetName(std::string_view name) {
  std::string letters;
  for (char c : Lowered(name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) letters += c;
  }
  // The whole name must match once punctuation is gone: "IBM-437" becomes "ibm437" and passes,
  // while "cp4370" fails.
  return letters == "ibm437" || letters == "cp437" || letters == "437" ||
         letters == "cspc8codepage437";
}

// "en_US.IBM437@euro" -> "IBM437".
std::string_view CodesetOfLocaleName(std::string_view locale) {
  std::size_t dot = locale.find('.');
  // No dot gives an empty view, which matches no codeset name.
  if (dot == std::string_view::npos) return {};
  std::string_view rest = locale.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

}  // namespace

bool IsCp437TerminalType(std::string_view term) {
  std::string name = Lowered(term);
  // This one must match exactly, so "ansi-mono" is not taken, while "pcansi-m" passes by its
  // prefix below.
  if (name == "ansi") return true;  // what BBS clients answer to telnet's question
  for (std::string_view prefix : {"syncterm", "ansi-bbs", "pcansi", "ansi.sys"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

bool TerminalDrawsControlGlyphs(std::string_view term) {
  std::string name = Lowered(term);
  // Narrower than IsCp437TerminalType: plain "ansi" and "pcansi" give false here.
  return name.starts_with("syncterm") || name.starts_with("ansi-bbs");
}

CharacterSet ChooseCharacterSet(std::string_view term, std::string_view locale,
                                std::string_view codeset) {
  if (IsCp437TerminalType(term)) return CharacterSet::kCp437;
  if (IsCp437CodesetName(codeset) || IsCp437CodesetName(CodesetOfLocaleName(locale))) {
    return CharacterSet::kCp437;
  }
  return CharacterSet::kUtf8;
}

std::string LocaleNameFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace trov
