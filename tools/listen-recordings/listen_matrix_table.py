#!/usr/bin/env python3
"""The listen matrix's results as a markdown table, one row a way of playing.

    listen_matrix_table.py --results DIR --manifest FILE [--by-soundfont]

DIR holds one JSON line a recording, written by the matrix test
(tests/session/ListenMatrixTest.cpp); FILE is the recordings' manifest,
whose order the rows follow. --by-soundfont splits the rows that hold both
soundfonts in two. Recordings without a line (not run yet, or the run
crashed before writing) are counted as not heard.
"""

import argparse
import json
import os
import statistics
import sys


def read_lines(folder):
    lines = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            for text in f:
                if text.strip():
                    line = json.loads(text)
                    lines[line["name"]] = line
    return lines


def median_text(values):
    return f"{statistics.median(values):.0f}" if values else "-"


def row_of(label, entries, lines):
    got = [lines[e["name"]] for e in entries if e["name"] in lines]
    whole = sum(1 for g in got if g["heardWhole"])
    heard = sum(g["heard"] for g in got)
    expected = sum(len(e["expect"]["heard"]) for e in entries)
    wrong_right = sum(g["rightReportedWrong"] for g in got)
    inserted = sum(len(e["expect"]["wrong"]) for e in entries)
    reported = sum(g["wrongReported"] for g in got)
    missed = sum(g["missed"] for g in got)
    missed_expected = sum(len(e["expect"]["missed"]) for e in entries)
    high = [v for g in got for v in g["latencyHighMs"]]
    low = [v for g in got for v in g["latencyLowMs"]]
    percent = 100.0 * heard / expected if expected else 0.0
    return (f"| {label} | {whole} / {len(entries)} | {percent:.0f} % | {wrong_right} | "
            f"{reported} / {inserted} | {missed} / {missed_expected} | {median_text(high)} | {median_text(low)} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--results", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--by-soundfont", action="store_true")
    args = parser.parse_args()
    with open(args.manifest) as f:
        entries = json.load(f)["recordings"]
    lines = read_lines(args.results) if os.path.isdir(args.results) else {}

    groups = {}
    for entry in entries:
        key = entry["group"]
        if args.by_soundfont:
            key += f", {os.path.splitext(entry['soundfont'])[0]}"
        groups.setdefault(key, []).append(entry)
    print("| way of playing | runs heard whole | notes heard | right notes reported wrong | "
          "inserted wrong notes reported | missed (reported / expected) | median latency ≥100 Hz (ms) | "
          "median latency <100 Hz (ms) |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for label, members in groups.items():
        print(row_of(label, members, lines))
    print(row_of("**all**", entries, lines))
    missing = [e["name"] for e in entries if e["name"] not in lines]
    if missing:
        print(f"\n{len(missing)} recordings have no result line yet: {', '.join(missing[:5])}"
              + (" ..." if len(missing) > 5 else ""), file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
