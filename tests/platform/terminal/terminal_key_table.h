#pragma once
// What the common terminals send for the cursor, editing and function keys,
// and the DOS code each stands for.

#include <string_view>

namespace trov {

struct TerminalKey {
  const char* terminal;
  const char* key;
  std::string_view bytes;  // as sent, ESC included
  int scan;                // the DOS code after byte 0
};

// Plain keys. Where a terminal has two forms (normal and application cursor
// mode, or a second style it can be set to), both are listed.
inline constexpr TerminalKey kPlainKeys[] = {
    // xterm (and the many emulators that take its sequences)
    {"xterm", "Up", "\x1b[A", 72}, {"xterm", "Up (application)", "\x1bOA", 72},
    {"xterm", "Down", "\x1b[B", 80}, {"xterm", "Down (application)", "\x1bOB", 80},
    {"xterm", "Right", "\x1b[C", 77}, {"xterm", "Right (application)", "\x1bOC", 77},
    {"xterm", "Left", "\x1b[D", 75}, {"xterm", "Left (application)", "\x1bOD", 75},
    {"xterm", "Home", "\x1b[H", 71}, {"xterm", "Home (application)", "\x1bOH", 71},
    {"xterm", "End", "\x1b[F", 79}, {"xterm", "End (application)", "\x1bOF", 79},
    {"xterm", "PgUp", "\x1b[5~", 73}, {"xterm", "PgDn", "\x1b[6~", 81},
    {"xterm", "Ins", "\x1b[2~", 82}, {"xterm", "Del", "\x1b[3~", 83},
    {"xterm", "F1", "\x1bOP", 59}, {"xterm", "F2", "\x1bOQ", 60},
    {"xterm", "F3", "\x1bOR", 61}, {"xterm", "F4", "\x1bOS", 62},
    {"xterm", "F5", "\x1b[15~", 63}, {"xterm", "F6", "\x1b[17~", 64},
    {"xterm", "F7", "\x1b[18~", 65}, {"xterm", "F8", "\x1b[19~", 66},
    {"xterm", "F9", "\x1b[20~", 67}, {"xterm", "F10", "\x1b[21~", 68},
    {"xterm", "F11", "\x1b[23~", 133}, {"xterm", "F12", "\x1b[24~", 134},
    // VT220: the editing keypad's Find, Insert Here, Remove, Select, Prev, Next;
    // PF1-PF4 for F1-F4; its own F5 is a local key and sends nothing.
    {"VT220", "Up", "\x1b[A", 72}, {"VT220", "Up (application)", "\x1bOA", 72},
    {"VT220", "Down", "\x1b[B", 80}, {"VT220", "Right", "\x1b[C", 77},
    {"VT220", "Left", "\x1b[D", 75}, {"VT220", "Left (application)", "\x1bOD", 75},
    {"VT220", "Home (Find)", "\x1b[1~", 71}, {"VT220", "End (Select)", "\x1b[4~", 79},
    {"VT220", "PgUp (Prev)", "\x1b[5~", 73}, {"VT220", "PgDn (Next)", "\x1b[6~", 81},
    {"VT220", "Ins", "\x1b[2~", 82}, {"VT220", "Del (Remove)", "\x1b[3~", 83},
    {"VT220", "F1 (PF1)", "\x1bOP", 59}, {"VT220", "F2 (PF2)", "\x1bOQ", 60},
    {"VT220", "F3 (PF3)", "\x1bOR", 61}, {"VT220", "F4 (PF4)", "\x1bOS", 62},
    {"VT220", "F6", "\x1b[17~", 64}, {"VT220", "F7", "\x1b[18~", 65},
    {"VT220", "F8", "\x1b[19~", 66}, {"VT220", "F9", "\x1b[20~", 67},
    {"VT220", "F10", "\x1b[21~", 68}, {"VT220", "F11", "\x1b[23~", 133},
    {"VT220", "F12", "\x1b[24~", 134},
    // rxvt and rxvt-unicode
    {"rxvt", "Up", "\x1b[A", 72}, {"rxvt", "Up (application)", "\x1bOA", 72},
    {"rxvt", "Down", "\x1b[B", 80}, {"rxvt", "Right", "\x1b[C", 77},
    {"rxvt", "Left", "\x1b[D", 75}, {"rxvt", "Home", "\x1b[7~", 71},
    {"rxvt", "End", "\x1b[8~", 79}, {"rxvt", "PgUp", "\x1b[5~", 73},
    {"rxvt", "PgDn", "\x1b[6~", 81}, {"rxvt", "Ins", "\x1b[2~", 82},
    {"rxvt", "Del", "\x1b[3~", 83}, {"rxvt", "F1", "\x1b[11~", 59},
    {"rxvt", "F2", "\x1b[12~", 60}, {"rxvt", "F3", "\x1b[13~", 61},
    {"rxvt", "F4", "\x1b[14~", 62}, {"rxvt", "F5", "\x1b[15~", 63},
    {"rxvt", "F6", "\x1b[17~", 64}, {"rxvt", "F7", "\x1b[18~", 65},
    {"rxvt", "F8", "\x1b[19~", 66}, {"rxvt", "F9", "\x1b[20~", 67},
    {"rxvt", "F10", "\x1b[21~", 68}, {"rxvt", "F11", "\x1b[23~", 133},
    {"rxvt", "F12", "\x1b[24~", 134},
    // The Linux console
    {"linux", "Up", "\x1b[A", 72}, {"linux", "Up (application)", "\x1bOA", 72},
    {"linux", "Down", "\x1b[B", 80}, {"linux", "Right", "\x1b[C", 77},
    {"linux", "Left", "\x1b[D", 75}, {"linux", "Home", "\x1b[1~", 71},
    {"linux", "End", "\x1b[4~", 79}, {"linux", "PgUp", "\x1b[5~", 73},
    {"linux", "PgDn", "\x1b[6~", 81}, {"linux", "Ins", "\x1b[2~", 82},
    {"linux", "Del", "\x1b[3~", 83}, {"linux", "F1", "\x1b[[A", 59},
    {"linux", "F2", "\x1b[[B", 60}, {"linux", "F3", "\x1b[[C", 61},
    {"linux", "F4", "\x1b[[D", 62}, {"linux", "F5", "\x1b[[E", 63},
    {"linux", "F6", "\x1b[17~", 64}, {"linux", "F7", "\x1b[18~", 65},
    {"linux", "F8", "\x1b[19~", 66}, {"linux", "F9", "\x1b[20~", 67},
    {"linux", "F10", "\x1b[21~", 68}, {"linux", "F11", "\x1b[23~", 133},
    {"linux", "F12", "\x1b[24~", 134},
    // PuTTY with its default keyboard ("ESC [n~" function keys, standard
    // Home and End); its Linux, xterm R6 and VT400 styles send the sequences of
    // the Linux console and xterm above.
    {"PuTTY", "Up", "\x1b[A", 72}, {"PuTTY", "Up (application)", "\x1bOA", 72},
    {"PuTTY", "Down", "\x1b[B", 80}, {"PuTTY", "Right", "\x1b[C", 77},
    {"PuTTY", "Left", "\x1b[D", 75}, {"PuTTY", "Left (application)", "\x1bOD", 75},
    {"PuTTY", "Home", "\x1b[1~", 71}, {"PuTTY", "End", "\x1b[4~", 79},
    {"PuTTY", "PgUp", "\x1b[5~", 73}, {"PuTTY", "PgDn", "\x1b[6~", 81},
    {"PuTTY", "Ins", "\x1b[2~", 82}, {"PuTTY", "Del", "\x1b[3~", 83},
    {"PuTTY", "F1", "\x1b[11~", 59}, {"PuTTY", "F2", "\x1b[12~", 60},
    {"PuTTY", "F3", "\x1b[13~", 61}, {"PuTTY", "F4", "\x1b[14~", 62},
    {"PuTTY", "F5", "\x1b[15~", 63}, {"PuTTY", "F6", "\x1b[17~", 64},
    {"PuTTY", "F7", "\x1b[18~", 65}, {"PuTTY", "F8", "\x1b[19~", 66},
    {"PuTTY", "F9", "\x1b[20~", 67}, {"PuTTY", "F10", "\x1b[21~", 68},
    {"PuTTY", "F11", "\x1b[23~", 133}, {"PuTTY", "F12", "\x1b[24~", 134},
    // tmux, to the program in its pane
    {"tmux", "Up", "\x1bOA", 72}, {"tmux", "Up (normal)", "\x1b[A", 72},
    {"tmux", "Down", "\x1bOB", 80}, {"tmux", "Right", "\x1bOC", 77},
    {"tmux", "Left", "\x1bOD", 75}, {"tmux", "Home", "\x1b[1~", 71},
    {"tmux", "End", "\x1b[4~", 79}, {"tmux", "PgUp", "\x1b[5~", 73},
    {"tmux", "PgDn", "\x1b[6~", 81}, {"tmux", "Ins", "\x1b[2~", 82},
    {"tmux", "Del", "\x1b[3~", 83}, {"tmux", "F1", "\x1bOP", 59},
    {"tmux", "F2", "\x1bOQ", 60}, {"tmux", "F3", "\x1bOR", 61},
    {"tmux", "F4", "\x1bOS", 62}, {"tmux", "F5", "\x1b[15~", 63},
    {"tmux", "F6", "\x1b[17~", 64}, {"tmux", "F7", "\x1b[18~", 65},
    {"tmux", "F8", "\x1b[19~", 66}, {"tmux", "F9", "\x1b[20~", 67},
    {"tmux", "F10", "\x1b[21~", 68}, {"tmux", "F11", "\x1b[23~", 133},
    {"tmux", "F12", "\x1b[24~", 134},
};

// Keys with Shift, Ctrl or Alt that have a DOS code: xterm's modifier
// parameter (tmux and PuTTY send the same), rxvt's own forms and an old
// xterm's. Shifted cursor keys give the plain codes.
inline constexpr TerminalKey kModifiedKeys[] = {
    {"xterm", "Shift+Up", "\x1b[1;2A", 72}, {"xterm", "Shift+End", "\x1b[1;2F", 79},
    {"xterm", "Shift+Del", "\x1b[3;2~", 83}, {"xterm", "Ctrl+Left", "\x1b[1;5D", 115},
    {"xterm", "Ctrl+Right", "\x1b[1;5C", 116}, {"xterm", "Ctrl+Home", "\x1b[1;5H", 119},
    {"xterm", "Ctrl+End", "\x1b[1;5F", 117}, {"xterm", "Ctrl+PgUp", "\x1b[5;5~", 132},
    {"xterm", "Ctrl+PgDn", "\x1b[6;5~", 118}, {"xterm", "Shift+F1", "\x1b[1;2P", 84},
    {"xterm", "Shift+F5", "\x1b[15;2~", 88}, {"xterm", "Shift+F10", "\x1b[21;2~", 93},
    {"xterm", "Shift+F12", "\x1b[24;2~", 136}, {"xterm", "Ctrl+F4", "\x1b[1;5S", 97},
    {"xterm", "Ctrl+F10", "\x1b[21;5~", 103}, {"xterm", "Ctrl+F11", "\x1b[23;5~", 137},
    {"xterm", "Alt+F1", "\x1b[1;3P", 104}, {"xterm", "Alt+F9", "\x1b[20;3~", 112},
    {"xterm", "Alt+F12", "\x1b[24;3~", 140}, {"xterm", "Shift+Tab", "\x1b[Z", 15},
    {"old xterm", "Shift+F1", "\x1bO2P", 84}, {"old xterm", "Ctrl+F2", "\x1bO5Q", 95},
    {"rxvt", "Shift+Up", "\x1b[a", 72}, {"rxvt", "Shift+Left", "\x1b[d", 75},
    {"rxvt", "Ctrl+Left", "\x1bOd", 115}, {"rxvt", "Ctrl+Right", "\x1bOc", 116},
    {"rxvt", "Shift+Home", "\x1b[7$", 71}, {"rxvt", "Shift+PgDn", "\x1b[6$", 81},
    {"rxvt", "Ctrl+Home", "\x1b[7^", 119}, {"rxvt", "Ctrl+End", "\x1b[8^", 117},
    {"rxvt", "Ctrl+PgUp", "\x1b[5^", 132}, {"rxvt", "Ctrl+F1", "\x1b[11^", 94},
    {"rxvt", "Ctrl+F12", "\x1b[24^", 138},
};

}  // namespace trov
