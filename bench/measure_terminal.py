#!/usr/bin/env python3
"""Runs trovutil in a pseudo-terminal of 80x25 on generated game directories and
reports: the time to the banner's first bytes, the bytes written for a main-menu
redraw and for status-display redraws, the CPU used while idle at a key
prompt, and the peak memory.

usage: measure_terminal.py TROVUTIL TROVGEN
"""

import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

BANNER = "TrovUtil a SysOp Tool For".encode()
QUIET_S = 1.5  # no output for this long: the screen is drawn (menu choices wait 1 s)


class Program:
    def __init__(self, trovutil, game):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(game)
            env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin",
                   "HOME": game}
            os.execve(trovutil, [trovutil], env)
        self.output = b""

    def read_until(self, needle, timeout_s=10):
        end = time.monotonic() + timeout_s
        while needle not in self.output:
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError("timed out waiting for %r" % needle)
            if select.select([self.fd], [], [], left)[0]:
                self.output += os.read(self.fd, 65536)
        return time.monotonic()

    def drain(self):
        """Bytes written until the program has been quiet for QUIET_S."""
        count = 0
        while select.select([self.fd], [], [], QUIET_S)[0]:
            chunk = os.read(self.fd, 65536)
            if not chunk:
                break
            count += len(chunk)
            self.output += chunk
        return count

    def key(self, text):
        os.write(self.fd, text.encode())
        return self.drain()

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime

    def peak_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return -1

    def quit(self):
        os.write(self.fd, b"Q")
        try:
            self.drain()
        except OSError:
            pass
        os.waitpid(self.pid, 0)


def make_game(trovgen, players, letters=0):
    game = tempfile.mkdtemp(prefix="trovterm-")
    os.system("%s %s %d %d" % (trovgen, game, players, letters))
    return game


def main():
    trovutil, trovgen = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    ticks_per_s = os.sysconf("SC_CLK_TCK")
    for players in (1, 100, 1000, 10000):
        game = make_game(trovgen, players)
        try:
            p = Program(trovutil, game)
            banner_at = p.read_until(BANNER)
            first_screen = len(p.output) + p.drain()
            menu_first = p.key("x")           # the banner's key: the main menu
            p.key("D")                        # the configuration display
            menu_again = p.key("\r")          # back: the main menu drawn again
            review_first = p.key("U")         # the review: sysop's status and the menu
            step = [p.key("N") for _ in range(5)]
            ticks = p.cpu_ticks()
            time.sleep(5)
            idle_pct = 100.0 * (p.cpu_ticks() - ticks) / ticks_per_s / 5
            peak = p.peak_kib()
            p.key("Q")
            p.quit()
            print("players %5d: banner after %.1f ms (%d bytes); main menu %d bytes, "
                  "again %d bytes; review %d bytes, N steps %s bytes; idle %.2f%% of a core; "
                  "peak %d KiB" % (players, (banner_at - p.started) * 1000, first_screen,
                                   menu_first, menu_again, review_first, step, idle_pct, peak))
        finally:
            shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    main()
