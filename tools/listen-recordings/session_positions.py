"""A lesson's position as a player reads it from its session file: the
marked notes, each on its string, and the run over them (every distinct
pitch from the lowest to the highest and back down).

The open strings are a player's knowledge, written out here rather than
taken from the app, so that the tests compare two readings of the same
session file.
"""

import xml.etree.ElementTree as ET

# The open strings from row 1 of the fretboard down, as MIDI notes (C4 = 60).
TUNINGS = {
    "Guitar": [64, 59, 55, 50, 45, 40],
    "Bass4": [43, 38, 33, 28],
    # a4 e4 c4 and the re-entrant g4 above the c string
    "Ukulele": [69, 64, 60, 67],
    # the guitar's four highest strings
    "BariUke": [64, 59, 55, 50],
}
NOTE_CODES = {"N", "B", "O", "R"}
FRET_COLUMNS = 7


def position_notes(session_file, instrument, index):
    """The position's marked notes as (midi, row) with row 0 the first
    string of the fretboard, and the position's title."""
    root = ET.parse(session_file).getroot()
    positions = list(root)
    if index >= len(positions):
        raise SystemExit(f"{session_file}: no position {index + 1}")
    position = positions[index]
    first_fret = int(position.get("necklocation") or 0)
    notes = []
    for row, string in enumerate(list(position)[:len(TUNINGS[instrument])]):
        for column in range(FRET_COLUMNS):
            if string.get(f"col{column + 1}") in NOTE_CODES:
                notes.append((TUNINGS[instrument][row] + first_fret + column, row))
    return notes, position.get("title", "")


def position_run(session_file, instrument, index):
    """The position's distinct pitches up and back down, the top one once."""
    notes, title = position_notes(session_file, instrument, index)
    up = sorted({midi for midi, _ in notes})
    return up + up[-2::-1], title


def run_on_strings(session_file, instrument, index):
    """The run with the string each note is played on: a pitch marked on two
    strings is played on the lower-pitched one, as a hand that crosses to
    the next string only when its frets run out. Returns (run, rows, title)."""
    notes, title = position_notes(session_file, instrument, index)
    tuning = TUNINGS[instrument]
    row_of = {}
    for midi, row in notes:
        if midi not in row_of or tuning[row] < tuning[row_of[midi]]:
            row_of[midi] = row
    up = sorted(row_of)
    run = up + up[-2::-1]
    return run, [row_of[midi] for midi in run], title
