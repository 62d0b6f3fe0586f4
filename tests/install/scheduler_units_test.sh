#!/usr/bin/env bash
# The shipped systemd template pair has what a nightly purge needs, takes the
# game's directory from its instance, and systemd-analyze verify accepts an
# instance of it (where systemd-analyze exists; skipped with a note
# otherwise). The README gives the same command lines as the examples.
source "$(dirname "$0")/lib.sh"

examples=$source/examples
service=$examples/trovutil-purge@.service
timer=$examples/trovutil-purge@.timer
crontab=$examples/trovutil-purge.crontab
readme=$source/README.md

setting() { sed -n "s/^$2=//p" "$1"; }
[[ $(setting "$service" Type) == oneshot ]] || fail "the service is not Type=oneshot"
[[ $(setting "$service" WorkingDirectory) == %f ]] ||
  fail "the service's WorkingDirectory is not the instance's path %f"
[[ $(setting "$service" ReadWritePaths) == "%f /srv/bbs/text" ]] ||
  fail "the service may write elsewhere than the instance's path and the bulletin's folder: $(setting "$service" ReadWritePaths)"
[[ $(setting "$service" ExecStart) == "/usr/bin/trovutil "?* ]] ||
  fail "the service does not start /usr/bin/trovutil with an argument"
# A run refused with 75 is retried a bounded number of times: the start limit
# must be reached within its interval at the retries' pace, or it bounds nothing.
[[ $(setting "$service" Restart) == on-failure ]] || fail "the service does not restart a failed run"
[[ $(setting "$service" RestartSec) == 10min ]] || fail "the service's RestartSec is not 10min"
grep -qw 75 <<< "$(setting "$service" RestartPreventExitStatus)" &&
  fail "the service never retries status 75"
burst=$(setting "$service" StartLimitBurst)
interval=$(setting "$service" StartLimitIntervalSec)
[[ $burst =~ ^[0-9]+$ ]] && ((burst >= 2 && burst <= 6)) ||
  fail "StartLimitBurst '$burst' is no small bound on the retries"
[[ $interval =~ ^([0-9]+)h$ ]] && ((BASH_REMATCH[1] * 60 > (burst - 1) * 10)) ||
  fail "StartLimitIntervalSec '$interval' passes before $burst starts 10 minutes apart"
[[ $(setting "$timer" OnCalendar) == "*-*-* 04:30" ]] ||
  fail "the timer is not at 04:30: $(setting "$timer" OnCalendar)"
# No run at boot for a night missed, nor a random hour.
[[ $(setting "$timer" Persistent) == false ]] || fail "the timer makes up missed nights at boot"
grep -Eq '^(RandomizedDelaySec|OnBootSec|OnStartupSec)=' "$timer" &&
  fail "the timer does not keep a fixed time of night"
[[ $(setting "$timer" WantedBy) == timers.target ]] || fail "the timer is not wanted by timers.target"

# The command lines of the README are those of the examples.
enable='systemctl enable --now trovutil-purge@$(systemd-escape --path /srv/bbs/trov).timer'
grep -qF "$enable" "$timer" || fail "the timer does not show: $enable"
grep -qF "$enable" "$readme" || fail "the README does not show: $enable"
cron_line=$(grep -v '^#' "$crontab" | grep -v '^$')
grep -qxF "$cron_line" "$readme" || fail "the README does not hold the crontab line: $cron_line"
# Quiet, with nothing redirected: cron mails exactly what went wrong.
[[ $cron_line == *"/usr/bin/trovutil -q "*" auto"* ]] || fail "the crontab line's purge is not quiet"
[[ $cron_line == *">"* ]] && fail "the crontab line redirects what cron should mail"
[[ $cron_line == *"-eq 75"* ]] || fail "the crontab line does not retry status 75"

if ! command -v systemd-analyze > /dev/null; then
  echo "note: systemd-analyze is not installed; the units were not verified"
  finish
fi

prefix=$work/prefix
install_into "$prefix"
units=$work/units
game="$work/the game"
mkdir -p "$units" "$game"
for unit in trovutil-purge@.service trovutil-purge@.timer; do
  sed -e "s|/usr/bin/trovutil|$prefix/bin/trovutil|" \
    "$prefix/share/doc/trovutil/examples/$unit" > "$units/$unit"
done
instance=$(systemd-escape --path "$game")
# systemd-analyze takes an instance's path and reads the template beside it;
# the units' Documentation= is looked up with man: the installed page.
verify() { MANPATH=$prefix/share/man systemd-analyze verify "$@" 2>&1; }
out=$(verify "$units/trovutil-purge@$instance.service" "$units/trovutil-purge@$instance.timer")
[[ $? -eq 0 && -z $out ]] || fail "systemd-analyze verify:"$'\n'"$out"

# A broken unit is not let through in silence, so the check above means something.
sed 's/^Type=oneshot/Type=oneshto/' "$units/trovutil-purge@.service" > "$units/broken@.service"
out=$(verify "$units/broken@$instance.service")
[[ $? -ne 0 || -n $out ]] || fail "systemd-analyze verify said nothing of Type=oneshto"

finish
