#!/usr/bin/env python3
"""Reads an export back, JSON with the json module or CSV with the csv module,
and compares every value with truth.json. Prints the first difference.

usage: check_export.py TRUTH players|letters json|csv FILE [all]"""
import csv
import io
import json
import sys

truth_file, kind, form, export = sys.argv[1:5]
everything = len(sys.argv) > 5
truth = json.load(open(truth_file, encoding="utf-8"))[kind]
if not everything:
    truth = [t for t in truth if (t["status"] if kind == "players" else t["inUse"]) == 1]


def as_csv(record):
    row = {}
    for key, value in record.items():
        if key == "inventoryText":
            continue
        if key == "inventory":
            row["inventory"] = record["inventoryText"]
        elif key in ("gameWords", "levelWords"):
            for i, v in enumerate(value, 1):
                row[key[:-1] + str(i)] = str(v)
        elif key == "lines":
            for i, v in enumerate(value, 1):
                row["line" + str(i)] = v
        else:
            row[key] = "" if value is None else str(value)
    return row


raw = open(export, "rb").read()
if form == "json":
    got = json.loads(raw.decode("utf-8"))
    want = [{k: v for k, v in t.items() if k != "inventoryText"} for t in truth]
else:
    got = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
    want = [as_csv(t) for t in truth]
if len(got) != len(want):
    sys.exit("%d records, expected %d" % (len(got), len(want)))
for g, w in zip(got, want):
    if g != w:
        for key in w:
            if g.get(key) != w[key]:
                sys.exit("record %s, %s: %r, expected %r" % (w.get("number", w.get("slot")), key, g.get(key), w[key]))
        sys.exit("record %r: keys %r" % (w, sorted(g)))
print("same %d records" % len(got))
