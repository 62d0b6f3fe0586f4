#include "platform/terminal/curses_keyboard.h"

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/signals.h"
#include "platform/terminal/curses_capabilities.h"

namespace trov {
namespace {

// Longest escape sequence that is skipped when curses does not know it.
constexpr int kLongestSequence = 32;

// The code curses gives the key that the terminal description names, or -1.
int DefinedKey(const char* capability) {
  if (!HasCapability(capability)) return -1;
  int code = key_defined(tigetstr(capability));
  return code > 0 ? code : -1;
}

ModifiedKeyCodes LookUpModifiedKeys() {
  ModifiedKeyCodes codes;
  codes.ctrl_left = DefinedKey("kLFT5");
  codes.ctrl_right = DefinedKey("kRIT5");
  codes.ctrl_home = DefinedKey("kHOM5");
  codes.ctrl_end = DefinedKey("kEND5");
  codes.ctrl_page_up = DefinedKey("kPRV5");
  codes.ctrl_page_down = DefinedKey("kNXT5");
  return codes;
}

// Codes curses gives keys: KEY_MIN up to the description's own extra ones.
constexpr int kLastKeyCode = 2048;

// Curses numbers the keys after the terminal description, and descriptions
// differ (Ctrl+F1 is rxvt's F23 and xterm's F25; rxvt binds its Ctrl+End to
// "clear to end of line"), so the bytes bound to each code decide the key
// wherever the program's own decoder knows them.
std::map<int, std::string> KeysOfBoundSequences() {
  std::map<int, std::string> keys;
  for (int code = KEY_MIN; code < kLastKeyCode; ++code) {
    for (int i = 0;; ++i) {
      char* bound = keybound(code, i);
      if (bound == nullptr) break;
      std::string sequence(bound);
      std::free(bound);
      if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
      std::string key = TranslateEscapeSequence(std::string_view(sequence).substr(1));
      if (!key.empty()) {
        keys.emplace(code, std::move(key));
        break;
      }
    }
  }
  return keys;
}

}  // namespace

CursesKeyboard::CursesKeyboard(CursesSession& session)
    : session_(session),
      modified_keys_(LookUpModifiedKeys()),
      bound_keys_(KeysOfBoundSequences()) {}

std::string CursesKeyboard::Poll() {
  if (session_.ended()) return "";
  while (pending_.empty() && ReadKey()) {
  }
  if (session_.WindowTooSmall()) {
    pending_.clear();
    return "";
  }
  if (pending_.empty()) return "";
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

int CursesKeyboard::ReadInput(unsigned& c) {
  if (session_.input_pad() == nullptr) {
    wint_t wide = 0;
    int kind = wget_wch(stdscr, &wide);
    c = static_cast<unsigned>(wide);
    return kind;
  }
  // Byte by byte: a CP437 terminal's characters are its single bytes.
  int code = wgetch(session_.input_pad());
  if (code == ERR) return ERR;
  if (code >= KEY_MIN) {
    c = static_cast<unsigned>(code);
    return KEY_CODE_YES;
  }
  c = static_cast<unsigned>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  if (code < 0x80) c = static_cast<unsigned>(code);  // controls stay controls
  return OK;
}

void CursesKeyboard::Unread(int kind, unsigned c) {
  if (kind == KEY_CODE_YES || session_.input_pad() != nullptr) {
    int code = static_cast<int>(c);
    if (kind == OK && session_.input_pad() != nullptr && c >= 0x80) code = UnicodeToCp437(c);
    ungetch(code);
  } else {
    unget_wch(static_cast<wchar_t>(c));
  }
}

bool CursesKeyboard::ReadKey() {
  unsigned c = 0;
  int kind = ReadInput(c);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    // A resize needs nothing here: the next Present sees the new size.
    auto bound = bound_keys_.find(static_cast<int>(c));
    std::string key =
        bound != bound_keys_.end() ? bound->second : TranslateCursesKey({true, c}, modified_keys_);
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  if (c != 27) {
    std::string key = TranslateCursesKey({false, c});
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  // Curses waited for the rest of a sequence it knows; what follows at once
  // is a sequence it does not know (read here; "" if unknown to us too), or a
  // key pressed with Alt.
  unsigned next = 0;
  int next_kind = ReadInput(next);
  if (next_kind == OK && (next == '[' || next == 'O')) {
    ReadEscapeSequence(next);
    return true;
  }
  if (next_kind == OK) {
    std::string alt = TranslateAltKey(static_cast<char32_t>(next));
    if (!alt.empty()) {
      pending_.push_back(std::move(alt));
      return true;
    }
  }
  if (next_kind != ERR) Unread(next_kind, next);
  pending_.emplace_back("\x1b");
  return true;
}

void CursesKeyboard::ReadEscapeSequence(unsigned introducer) {
  std::string sequence(1, static_cast<char>(introducer));
  for (int i = 0; i < kLongestSequence; ++i) {
    unsigned c = 0;
    int kind = ReadInput(c);
    if (kind == ERR) return;  // cut off: nothing to give
    if (kind == KEY_CODE_YES || c > 0x7E) {
      Unread(kind, c);
      return;
    }
    sequence += static_cast<char>(c);
    switch (EscapeSequenceProgress(sequence)) {
      case SequenceProgress::kIncomplete:
        continue;
      case SequenceProgress::kComplete: {
        std::string key = TranslateEscapeSequence(sequence);
        if (!key.empty()) pending_.push_back(std::move(key));
        return;
      }
      case SequenceProgress::kMalformed:
        Unread(kind, c);
        return;
    }
  }
}

void CursesKeyboard::WaitForInput(int timeout_ms) {
  if (!session_.ended()) {
    if (!pending_.empty()) return;
    // Curses may already hold bytes it has read, which poll(2) cannot see.
    if (ReadKey()) return;
  }
  pollfd input{fileno(stdin), POLLIN, 0};
  int ready = poll(&input, 1, timeout_ms < 0 ? 0 : timeout_ms);
  // A terminal closed under a program of its own session sends no SIGHUP;
  // poll then says so at once, and every later wait would return at once too.
  if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) NoteTerminalLost();
}

}  // namespace trov
