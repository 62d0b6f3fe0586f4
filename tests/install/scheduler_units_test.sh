#!/usr/bin/env bash
# The shipped systemd service and timer have what a nightly purge needs, and
# systemd-analyze verify accepts them once their placeholders are filled in
# (where systemd-analyze exists; skipped with a note otherwise).
source "$(dirname "$0")/lib.sh"

examples=$source/examples
service=$examples/trovutil-purge.service
timer=$examples/trovutil-purge.timer

setting() { sed -n "s/^$2=//p" "$1"; }
[[ $(setting "$service" Type) == oneshot ]] || fail "the service is not Type=oneshot"
[[ $(setting "$service" WorkingDirectory) == /srv/bbs/trov ]] ||
  fail "the service's WorkingDirectory is not the placeholder /srv/bbs/trov"
[[ $(setting "$service" ExecStart) == "/usr/bin/trovutil "?* ]] ||
  fail "the service does not start /usr/bin/trovutil with an argument"
[[ $(setting "$timer" OnCalendar) == daily ]] || fail "the timer is not OnCalendar=daily"
[[ $(setting "$timer" Persistent) == true ]] || fail "the timer is not Persistent=true"
[[ $(setting "$timer" WantedBy) == timers.target ]] || fail "the timer is not wanted by timers.target"

if ! command -v systemd-analyze > /dev/null; then
  echo "note: systemd-analyze is not installed; the units were not verified"
  finish
fi

prefix=$work/prefix
install_into "$prefix"
units=$work/units
game=$work/game
mkdir -p "$units" "$game"
for unit in trovutil-purge.service trovutil-purge.timer; do
  sed -e "s|/usr/bin/trovutil|$prefix/bin/trovutil|" -e "s|/srv/bbs/trov|$game|g" \
    "$prefix/share/doc/trovutil/examples/$unit" > "$units/$unit"
done
# The units' Documentation= is looked up with man: the installed page.
out=$(MANPATH=$prefix/share/man systemd-analyze verify \
  "$units/trovutil-purge.service" "$units/trovutil-purge.timer" 2>&1)
[[ $? -eq 0 && -z $out ]] || fail "systemd-analyze verify:"$'\n'"$out"

# A broken unit is not let through in silence, so the check above means something.
sed 's/^Type=oneshot/Type=oneshto/' "$units/trovutil-purge.service" > "$units/broken.service"
out=$(MANPATH=$prefix/share/man systemd-analyze verify "$units/broken.service" 2>&1)
[[ $? -ne 0 || -n $out ]] || fail "systemd-analyze verify said nothing of Type=oneshto"

finish
