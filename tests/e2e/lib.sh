# Shared by the end-to-end tests (source it): each test runs trovutil in a
# tmux server of its own, at 80x25 with TERM=xterm-256color and LANG=C.UTF-8,
# in a temporary game directory. Every wait is bounded and polls the pane.
set -uo pipefail

: "${TROVUTIL:?set TROVUTIL to the trovutil binary}"
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/trov-e2e.XXXXXX")
game=$work/game
mkdir -p "$game"
# A server of its own (one for each start of the program), whose socket goes
# away with the temporary directory.
socket=$work/tmux.0.sock
starts=0
failures=0

# The throwaway accounts and groups of the tests that make them (see
# throwaway_user), removed with everything of theirs when the test ends.
throwaway_users=()
throwaway_groups=()

cleanup() {
  local server name
  for server in "$work"/tmux.*.sock; do
    [[ -S $server ]] && tmux -S "$server" kill-server 2> /dev/null
  done
  # No process of theirs may outlive the test, or the accounts stay.
  for name in "${throwaway_users[@]}"; do pkill -KILL -u "$name" 2> /dev/null; done
  for name in "${throwaway_users[@]}"; do
    for _ in 1 2 3 4 5; do pgrep -u "$name" > /dev/null || break; sleep 0.2; done
    userdel "$name" 2> /dev/null
    groupdel "$name" 2> /dev/null  # its own group, where useradd -U made one
  done
  for name in "${throwaway_groups[@]}"; do groupdel "$name" 2> /dev/null; done
  rm -rf "$work"
}

# For the tests that make accounts: root, and trovdemo beside trovutil ($demo);
# without them the test is skipped.
need_root_and_demo() {
  [[ $(id -u) == 0 ]] || { echo "SKIP: making accounts needs root"; exit 0; }
  demo=$(dirname "$TROVUTIL")/trovdemo
  [[ -x $demo ]] || { echo "SKIP: no trovdemo beside trovutil"; exit 0; }
}

# throwaway_group NAME / throwaway_user NAME [useradd options]: made for this
# test (no home, no login) and removed when it ends.
throwaway_group() { groupadd "$1" && throwaway_groups+=("$1") || fail "groupadd $1"; }
throwaway_user() {
  local name=$1
  shift
  useradd -M -s /usr/sbin/nologin "$@" "$name" && throwaway_users+=("$name") ||
    fail "useradd $name"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "PASS"
  exit 0
}

# The game's configuration: fifteen lines ended by CR LF.
write_config() {
  printf '%s\r\n' "The Trov" 0 300 60 1 "Sysop Sam" 1 40 1 08:00 22:00 1 0 0 2400 \
    > "$game/Trov.CFG"
}

# start_program [ARG...]: trovutil in a new pane, in the game directory. Its
# process id goes to $work/pid, its exit status to $work/status when it ends;
# the terminal settings before and after go to $work/stty.before and .after.
# Before it the pane shows "e2e: before trovutil", after it "e2e-shell$ ".
# E2E_TERM replaces xterm-256color ("" = no TERM at all); E2E_STDOUT and
# E2E_STDERR send the program's output to files.
start_program() {
  local args="" a
  for a in "$@"; do args+=" '$a'"; done
  local term="export TERM='${E2E_TERM-xterm-256color}'"
  [[ ${E2E_TERM-x} == "" ]] && term="unset TERM"
  local redirect=""
  [[ -n ${E2E_STDOUT:-} ]] && redirect+=" > '$E2E_STDOUT'"
  [[ -n ${E2E_STDERR:-} ]] && redirect+=" 2> '$E2E_STDERR'"
  cat > "$work/run.sh" << EOF
$term
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
cd '$game' || exit 1
stty -g > '$work/stty.before'
echo 'e2e: before trovutil'
sh -c 'echo \$\$ > "$work/pid"; exec "\$0" "\$@"' '$TROVUTIL'$args$redirect
echo \$? > '$work/status.tmp' && mv '$work/status.tmp' '$work/status'
stty -g > '$work/stty.after'
printf 'e2e-shell\$ '
exec sleep 600
EOF
  # A server of its own for each start: a new session on the socket of a
  # server a test has just killed may meet it still going down, and die with it.
  starts=$((starts + 1))
  socket=$work/tmux.$starts.sock
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "sh '$work/run.sh'" < /dev/null
}

send_keys() { tmux -S "$socket" send-keys "$@"; }

# The pane's 25 rows as text, trailing blanks dropped.
pane_text() {
  local text
  text=$(tmux -S "$socket" capture-pane -p)
  printf '%s\n' "$text" | awk '{ sub(/ +$/, ""); print } END { for (i = NR; i < 25; i++) print "" }'
}

# Row ROW (1-25) as text; with -e, the SGR codes of its colours kept.
row_text() {
  local escapes=""
  if [[ $1 == -e ]]; then
    escapes=-e
    shift
  fi
  tmux -S "$socket" capture-pane -p $escapes -S $(($1 - 1)) -E $(($1 - 1)) | sed 's/ *$//'
}

# A pane variable such as alternate_on or cursor_flag.
pane_flag() { tmux -S "$socket" display-message -p "#{$1}"; }

# cursor_is ROW COLUMN SHOWN: the terminal's cursor at ROW, COLUMN (from 1)
# and shown (1) or hidden (0).
cursor_is() {
  [[ "$(tmux -S "$socket" display-message -p '#{cursor_y} #{cursor_x} #{cursor_flag}')" == \
    "$(($1 - 1)) $(($2 - 1)) $3" ]]
}

# expect_cursor WHERE ROW COLUMN SHOWN: cursor_is within a few seconds, or a
# failure saying where the cursor is.
expect_cursor() {
  local where=$1 deadline=$((SECONDS + 3))
  shift
  until cursor_is "$@"; do
    ((SECONDS < deadline)) || break
    sleep 0.1
  done
  cursor_is "$@" && return 0
  fail "$where: the cursor is at $(tmux -S "$socket" display-message -p \
    'row #{e|+:#{cursor_y},1} column #{e|+:#{cursor_x},1} shown #{cursor_flag}'), not row $1 column $2 shown $3"
}

show_pane() {
  echo "--- the pane:"
  pane_text | awk '{ printf "%2d|%s\n", NR, $0 }'
  echo "---"
}

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds. Every
# later step needs what is awaited, so a timeout, or the program ending while
# something else is awaited, ends the test.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [[ $1 != program_ended ]] && program_ended; then
      fail "the program ended with status $(cat "$work/status") while waiting for $what"
      show_pane
      finish
    fi
    if ((SECONDS >= deadline)); then
      fail "timed out after ${E2E_TIMEOUT}s waiting for $what"
      show_pane
      finish
    fi
    sleep 0.1
  done
}

# wait_for_pane DESCRIPTION FILE: waits for the whole pane to be FILE, an
# expected screen beside the tests; shows the difference if it never is.
wait_for_pane() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until pane_matches "$2"; do
    if program_ended || ((SECONDS >= deadline)); then
      fail "waiting for $1, the pane differs from $2 (< pane, > expected):"
      diff <(pane_text) "$E2E_DIR/$2" | sed 's/^/    /'
      finish
    fi
    sleep 0.1
  done
}

row_is() { [[ "$(row_text "$1")" == "$2" ]]; }
pane_shows() { pane_text | grep -qF -- "$1"; }
pane_lacks() { ! pane_shows "$1"; }
pane_matches() { diff -q <(pane_text) "$E2E_DIR/$1" > /dev/null; }
program_ended() { [[ -s $work/status ]]; }

# expect_pane FILE: the whole pane against an expected screen beside the tests.
expect_pane() {
  if ! pane_matches "$1"; then
    fail "the pane differs from $1 (< pane, > expected):"
    diff <(pane_text) "$E2E_DIR/$1" | sed 's/^/    /'
  fi
}

expect_status() {
  local status
  status=$(cat "$work/status" 2> /dev/null)
  [[ $status == "$1" ]] || fail "exit status ${status:-(none)}, expected $1"
}

# After the program: the shell's own screen is back, with the cursor shown and
# the terminal settings as before.
expect_terminal_restored() {
  [[ $(pane_flag alternate_on) == 0 ]] || fail "the alternate screen is still on"
  [[ $(pane_flag cursor_flag) == 1 ]] || fail "the cursor is still hidden"
  pane_shows "e2e: before trovutil" || fail "the shell's screen is not back"
  pane_shows 'e2e-shell$' || fail "the shell's prompt is not shown"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings were not restored"
}

# colour_at ROW TEXT: "FG BG" in effect where TEXT starts on row ROW, as
# terminal colour numbers (SGR 97 and 38;5;15 are both 15), "-" for default.
colour_at() {
  local line prefix fg=- bg=- codes
  line=$(row_text -e "$1")
  prefix=${line%%"$2"*}
  [[ $prefix == "$line" ]] && return 1
  codes=$(printf '%s' "$prefix" | grep -o $'\e\\[[0-9;]*m' | tr -d $'\e[m' | tr '\n' ';')
  local -a p
  IFS=';' read -ra p <<< "$codes"
  local i=0 n
  while ((i < ${#p[@]})); do
    n=${p[i]:-0}
    if ((n == 0)); then fg=- bg=-
    elif ((n >= 30 && n <= 37)); then fg=$((n - 30))
    elif ((n >= 90 && n <= 97)); then fg=$((n - 90 + 8))
    elif ((n == 39)); then fg=-
    elif ((n >= 40 && n <= 47)); then bg=$((n - 40))
    elif ((n >= 100 && n <= 107)); then bg=$((n - 100 + 8))
    elif ((n == 49)); then bg=-
    elif ((n == 38 || n == 48)) && [[ ${p[i + 1]:-} == 5 ]]; then
      if ((n == 38)); then fg=${p[i + 2]}; else bg=${p[i + 2]}; fi
      i=$((i + 2))
    fi
    i=$((i + 1))
  done
  echo "$fg $bg"
}
