/*
 * Opens one curses screen on standard input and output and closes it again. Start settles the
 * character set before it calls newterm, because curses works from the locale in force, then tests
 * that the terminal can place the cursor and clear, and sets the input modes. Each step that gives
 * up fills in `error` and returns nullptr, after closing what was already open. End runs its
 * teardown once, guarded by `ended_`, so an explicit call and the destructor can both reach it.
 */
#include "platform/terminal/curses_session.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/screen.h"
#include "platform/terminal/curses_capabilities.h"

namespace trov {
namespace {

// How long curses waits after an ESC byte for the rest of a sequence before it hands out a plain
// Escape.
constexpr int kEscapeDelayMs = 50;

bool CharacterSetIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Only the character type: numbers keep the C locale's decimal point.
bool UseUtf8CharacterSet() {
  // The result is not checked: when this fails, the locale stays as it was and the test below
  // judges that one.
  std::setlocale(LC_CTYPE, "");
  if (CharacterSetIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && CharacterSetIsUtf8()) return true;
  }
  return false;
}

// The character set the locale names, loading it for the character type.
std::string LocaleCodeset() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return "";
  return nl_langinfo(CODESET);
}

// A CP437 terminal whose own description is not installed (Debian has none
// for syncterm or ansi-bbs) is driven as ANSI.
constexpr char kFallbackCp437Type[] = "ansi";

SCREEN* NewScreen(CharacterSet character_set, const char* term) {
  // newterm returns null for an unusable terminal, where initscr would end the program, so a
  // second type can be tried.
  SCREEN* curses_screen = newterm(nullptr, stdout, stdin);
  if (curses_screen == nullptr && character_set == CharacterSet::kCp437 && term &&
      IsCp437TerminalType(term)) {
    curses_screen = newterm(kFallbackCp437Type, stdout, stdin);
  }
  return curses_screen;
}

void SetInputModes() {
  raw();  // Ctrl+C arrives as a key, not as a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Reads return ERR at once when no input waits; the keyboard's polling loop ends on that.
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
}

}  // namespace

std::unique_ptr<CursesSession> CursesSession::Start(std::string& error) {
  const char* term = std::getenv("TERM");
  CharacterSet character_set =
      ChooseCharacterSet(term ? term : "", LocaleNameFromEnvironment(), LocaleCodeset());
  if (character_set == CharacterSet::kUtf8 && !UseUtf8CharacterSet()) {
    error = "no UTF-8 character set is available (neither the locale's nor C.UTF-8)";
    return nullptr;
  }
  SCREEN* curses_screen = NewScreen(character_set, term);
  if (curses_screen == nullptr) {
    error = term == nullptr || *term == '\0'
                ? std::string("no terminal type is set (TERM)")
                : "the terminal type \"" + std::string(term) + "\" cannot be used";
    return nullptr;
  }
  set_term(curses_screen);
  if (!HasCapability("cup") || !HasCapability("clear")) {
    endwin();
    delscreen(curses_screen);
    error = "the terminal type \"" + std::string(term ? term : "") +
            "\" cannot place the cursor or clear the screen";
    return nullptr;
  }
  SetInputModes();
  std::unique_ptr<CursesSession> session(
      new CursesSession(curses_screen, character_set, term ? term : ""));
  if (character_set == CharacterSet::kCp437) {
    session->input_pad_ = newpad(1, 1);
    if (session->input_pad_ == nullptr) {
      session->End();
      error = "curses could not make its input window";
      return nullptr;
    }
    // keypad and nodelay belong to a window, so the settings made on stdscr do not reach the pad.
    keypad(session->input_pad_, TRUE);
    meta(session->input_pad_, TRUE);
    nodelay(session->input_pad_, TRUE);
  }
  return session;
}

void CursesSession::End() {
  if (ended_) return;
  ended_ = true;
  // The pad belongs to the screen, so it goes before delscreen.
  if (input_pad_ != nullptr) delwin(input_pad_);
  input_pad_ = nullptr;
  curs_set(1);
  endwin();
  delscreen(curses_screen_);
  curses_screen_ = nullptr;
  // Last, so that the held messages appear on the restored terminal and not on the curses screen.
  stderr_hold_.Release();
}

// Reads stdscr, so the session must not have ended; CursesKeyboard::Poll tests ended() first.
bool CursesSession::WindowTooSmall() const {
  return getmaxy(stdscr) < Screen::kRows || getmaxx(stdscr) < Screen::kColumns;
}

}  // namespace trov
