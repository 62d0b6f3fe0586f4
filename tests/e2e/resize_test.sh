#!/usr/bin/env bash
# A window smaller than 80x25 gets a message and no keys; made large enough
# again, it shows the program's screen as it was.
source "$(dirname "$0")/lib.sh"

banner_row_3="                      *    TrovUtil a SysOp Tool For    *"
prompt_row_24="$(printf '%25s' '') < Hit any Key to Continue! >"

write_config
start_program
wait_until "the banner" row_is 24 "$prompt_row_24"

tmux -S "$socket" resize-window -x 70 -y 20
wait_until "the message about the window size" \
  pane_shows "trovutil needs a window of at least 80 columns by 25 rows"
pane_lacks "TrovUtil a SysOp Tool For" || fail "the banner is drawn into the small window"

# A key while the window is too small is dropped: the banner keeps waiting.
send_keys x
# The key must reach the program before the window grows again; nothing
# shows that it has, so give it time.
sleep 0.7
tmux -S "$socket" resize-window -x 80 -y 25
wait_until "the banner redrawn" row_is 3 "$banner_row_3"
wait_until "the banner's prompt redrawn" row_is 24 "$prompt_row_24"
pane_lacks "trovutil needs a window" || fail "the size message stays after the resize"

# A window larger than 80x25: the screen at the top left, the rest blank.
tmux -S "$socket" resize-window -x 100 -y 30
wait_until "the banner in the larger window" row_is 3 "$banner_row_3"
for row in 26 27 28 29 30; do
  row_is $row "" || fail "row $row, below the program's 25 rows, is not blank"
done
tmux -S "$socket" resize-window -x 80 -y 25

send_keys x
wait_for_pane "the main menu" main_menu.txt

finish
