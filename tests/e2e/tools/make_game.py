#!/usr/bin/env python3
"""Writes a game of PLAYERS generated players and LETTERS letters into DIR
(Trov.CFG, Trov.Log, MailCntl.dat, Mail.dat) and, beside it, truth.json: every
record as an export must give it, decoded here on its own from the layout.

usage: make_game.py DIR PLAYERS LETTERS SEED"""
import datetime
import json
import os
import random
import struct
import sys

ITEMS = ["Hunting Knife", "Small Dagger", "Magic Sword", "Wooden Club", "Long Spear",
         "Metal Shield", "Leather Armor", "Red Flare", "Magic Charm", "Wild Horse",
         "Old Shovel", "Brass Key", "Lit Torch", "Bag of Water", "Ration of Food",
         "Gold Nugget", "Pearl Necklace", "Bag of Gems", "Diamond Ring", "Gold Coins"]
# Code page 437's glyphs for the control codes, as a screen shows them.
LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def text(raw):
    raw = raw.rstrip(b" ")
    out = []
    for b in raw:
        if b < 32:
            out.append(LOW[b])
        elif b == 127:
            out.append("⌂")
        elif b == 255:
            out.append(" ")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def iso(raw):
    try:
        s = raw.decode("ascii")
        if len(s) != 10 or s[2] != "-" or s[5] != "-" or not (s[:2] + s[3:5] + s[6:]).isdigit():
            return None
        return datetime.date(int(s[6:]), int(s[:2]), int(s[3:5])).isoformat()
    except (UnicodeDecodeError, ValueError):
        return None


def field(raw, width):
    return raw[:width].ljust(width, b" ")


def main():
    folder, players, letters, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    hostile = [b'Quote"Comma,Semi;', b"Back\\slash", b"Line\r\nBreak", b"\x1b[31mRed\x1a",
               b"|12@X1F\x01\x03", b"Tab\there", b"\xff\x00zero", b"<b>&amp;</b>", b"=SUM(A1)"]
    dates = [b"12-23-2026", b"02-29-2024", b"02-29-2025", b"13-01-2026", b"  -  -    ",
             b"ab-cd-efgh", b"01-31-1999", b"12-01-2026"]
    log = b""
    truth_players = []
    for n in range(1, players + 1):
        status = 1 if rng.random() < 0.9 else rng.choice([0, 2])
        if n <= len(hostile):
            name = hostile[n - 1]
        else:
            name = bytes(rng.randrange(32, 255) for _ in range(rng.randrange(1, 32)))
        name = field(name, 31)
        date = rng.choice(dates)
        time = field(b"%02d:%02d:%02d" % (rng.randrange(24), rng.randrange(60), rng.randrange(60)), 8)
        nums = [rng.randrange(-32768, 32768) for _ in range(2)]
        points, cash = rng.randrange(-2**31, 2**31), rng.randrange(-2**31, 2**31)
        level, row, col, inroom = (rng.randrange(-32768, 32768) for _ in range(4))
        inv = bytes(rng.choice(b"0000001 ") for _ in range(20))
        mail, cloak = rng.randrange(-2, 3), rng.randrange(-2, 3)
        game = [rng.randrange(-32768, 32768) for _ in range(6)]
        levelw = [rng.randrange(-32768, 32768) for _ in range(3)]
        teleport = rng.randrange(-32768, 32768)
        log += struct.pack("<h31s10s8shhiihhhh20shh6h3hh", status, name, date, time, nums[0], nums[1],
                           points, cash, level, row, col, inroom, inv, mail, cloak, *game, *levelw,
                           teleport)
        truth_players.append({
            "number": n, "status": status, "name": text(name), "lastDate": iso(date),
            "lastTime": text(time), "minutesRan": nums[0], "movesLeft": nums[1],
            "points": points, "cash": cash, "level": level, "row": row, "column": col,
            "inRoom": inroom, "inventory": [ITEMS[k] for k in range(20) if inv[k:k + 1] == b"1"],
            "mailWaiting": mail, "cloaked": cloak, "teleportLevel": teleport,
            "gameWords": game, "levelWords": levelw, "inventoryText": inv.decode("ascii"),
        })
    index = b""
    lines = b""
    truth_letters = []
    for k in range(1, letters + 1):
        in_use = 1 if rng.random() < 0.8 else 0
        frm, to = rng.randrange(0, players + 1), rng.randrange(0, players + 1)
        fname = field(rng.choice(hostile + [b"SYSOP"]), 31)
        tname = field(bytes(rng.randrange(32, 255) for _ in range(rng.randrange(0, 31))), 31)
        sent, topic = rng.choice(dates), field(rng.choice(hostile + [b"Hello there"]), 30)
        index += struct.pack("<hhh31s31s10s30shhhhh", in_use, frm, to, fname, tname, sent, topic,
                             0, 0, 1, 7 * k - 6, 7 * k)
        body = []
        for j in range(7):
            line = field(bytes(rng.randrange(1, 255) for _ in range(rng.randrange(0, 56))), 55)
            lines += struct.pack("<h55s", 1, line)
            body.append(text(line))
        truth_letters.append({
            "slot": k, "inUse": in_use, "fromUser": frm, "fromName": text(fname), "toUser": to,
            "toName": text(tname), "sentDate": iso(sent), "topic": text(topic), "lines": body,
        })
    with open(os.path.join(folder, "Trov.CFG"), "wb") as f:
        f.write(b"Generated BBS\r\n1\r\n300\r\n60\r\n1\r\nSysop\r\n7\r\n500\r\n")
    with open(os.path.join(folder, "Trov.Log"), "wb") as f:
        f.write(log)
    if letters:
        with open(os.path.join(folder, "MailCntl.dat"), "wb") as f:
            f.write(index)
        with open(os.path.join(folder, "Mail.dat"), "wb") as f:
            f.write(lines)
    with open(os.path.join(folder, "..", "truth.json"), "w", encoding="utf-8") as f:
        json.dump({"players": truth_players, "letters": truth_letters}, f)


main()
