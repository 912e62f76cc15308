"""A player running a position as people play it, turned into MIDI.

Each string is a MIDI channel of its own, so a note rings until its string
plays again or the run ends, however it is held:
  detached  let go after 50-80 % of the step;
  legato    held to the next note;
  ring      every string rings on for 1-2 s after the next note starts.
A note that follows on the same string may be slurred (a hammer-on going up,
a pull-off coming down): a pitch bend of that string's channel, no new
attack. Intonation: notes up to 25 cents off, an attack 60 cents sharp for
its first 70 ms, vibrato of 30 cents either way at 5-6 Hz. Mistakes: a wrong
note a semitone or an octave away before a note of the run, the same note
plucked twice 80-150 ms apart, a note left out.

What the app should make of the notes follows its run's rules: only the
note the run waits on moves it on; a re-pluck of the note just heard right
is nothing; when the player plays the two notes after the one waited on,
that one is missed and the run follows them; any other note is wrong.
"""

import math

import run_rules
from midi_files import Channels

BEND_RANGE = 12   # semitones either way, set by RPN 0 on every channel
JITTER = 0.020    # the hand's timing, either way, seconds
VELOCITIES = (60, 118)
LAST_HOLD = (0.8, 1.2)  # the last note's length, seconds
RING_LAST_HOLD = 2.0
SHARP_ATTACK_CENTS = 60
SHARP_ATTACK_SECONDS = 0.070
SETTLE_SECONDS = 0.040
VIBRATO_CENTS = 30
VIBRATO_HZ = (5.0, 6.0)
VIBRATO_FROM = 0.110  # after the attack has settled
BEND_STEP = 0.005     # seconds between the bends of a glide or a vibrato


class Playing:
    """How one take is played; mistakes are lists of what to slip in."""

    def __init__(self, tempo, style, slurs=False, intonation="true", wrong=(), doubles=0, skipped=False):
        self.tempo = tempo            # notes a minute
        self.style = style            # detached, legato or ring
        self.slurs = slurs            # hammer-ons and pull-offs on the same string
        self.intonation = intonation  # "true", or "human": off, sharp attacks, vibrato
        self.wrong = list(wrong)      # "semitone", "octave"
        self.doubles = doubles        # notes plucked twice
        self.skipped = skipped        # one note left out


def _row_for(midi, tuning, avoid=None):
    """The string a note outside the position is played on: the one it
    lies lowest on, up to the 15th fret."""
    rows = [r for r, open_pitch in enumerate(tuning) if 0 <= midi - open_pitch <= 15 and r != avoid]
    if not rows:
        rows = [r for r, open_pitch in enumerate(tuning) if midi >= open_pitch] or [len(tuning) - 1]
    return min(rows, key=lambda r: midi - tuning[r])


def _wrong_midi(kind, run, k, tuning):
    """A semitone or an octave from run[k], never run[k-1..k+1] nor off the
    instrument."""
    near = set(run[max(0, k - 1):k + 2])
    lowest, highest = min(tuning), max(tuning) + 15
    steps = (1, -1) if kind == "semitone" else (12, -12)
    going_up = k + 1 < len(run) and run[k + 1] > run[k]
    for step in (steps if going_up else steps[::-1]):
        midi = run[k] + step
        if midi not in near and lowest <= midi <= highest:
            return midi
    raise SystemExit(f"no {kind} for note {k} of {run}")


def sequence(run, rows, tuning, playing, rng):
    """The notes in the order played, one step each: (midi, row, role).
    A skipped note keeps its step, silent: the player keeps time."""
    n = len(run)
    notes = [[midi, row, "right"] for midi, row in zip(run, rows)]
    # Mistakes on notes clear of each other and of the run's ends.
    taken = set()

    def pick(candidates):
        free = [k for k in candidates if not taken & {k - 1, k, k + 1}]
        k = rng.choice(free)
        taken.add(k)
        return k

    top = n // 2
    if playing.skipped:
        # Coming down, with two notes after it to show the run going on.
        notes[pick(range(top + 2, n - 3))][2] = "skipped"
    inserts = {}
    for i, kind in enumerate(playing.wrong):
        k = pick(range(3, top - 1) if i % 2 == 0 else range(top + 2, n - 2))
        midi = _wrong_midi(kind, run, k, tuning)
        role = "wrong" if kind == "semitone" else "octave"
        row = rows[k] if kind == "semitone" and midi >= tuning[rows[k]] else _row_for(midi, tuning, rows[k])
        inserts[k] = [midi, row, role]
    doubled = {pick(range(2, n - 2)) for _ in range(playing.doubles)}
    out = []
    for k, note in enumerate(notes):
        if k in inserts:
            out.append(inserts[k])
        out.append(note + [k in doubled])
    return [tuple(note[:3]) + ((note[3] if len(note) > 3 else False),) for note in out]


def timed_notes(run, rows, tuning, playing, rng, lead_in):
    """Every note played, with its onset, velocity, tuning and end; a double
    pluck is a note of its own, on the same string."""
    step = 60.0 / playing.tempo
    played = []
    for i, (midi, row, role, doubled) in enumerate(sequence(run, rows, tuning, playing, rng)):
        onset = lead_in + i * step + rng.uniform(-JITTER, JITTER)
        cents = rng.uniform(-25, 25) if playing.intonation == "human" else 0.0
        note = {"midi": midi, "string": row, "role": role, "onset": round(onset, 3),
                "velocity": rng.randint(*VELOCITIES), "cents": round(cents, 1)}
        played.append(note)
        if doubled:
            again = dict(note, role="double", onset=round(onset + rng.uniform(0.080, 0.150), 3),
                         velocity=rng.randint(VELOCITIES[0] - 10, VELOCITIES[1] - 20))
            played.append(again)
    sounding = [p for p in played if p["role"] != "skipped"]
    # Slurs: a note right after another on the same string, within the bend.
    for before, note in zip(sounding, sounding[1:]):
        note["slur"] = (playing.slurs and note["role"] == "right" and before["role"] == "right" and
                        note["string"] == before["string"] and
                        abs(note["midi"] - before.get("key", before["midi"])) <= BEND_RANGE)
        note["key"] = before.get("key", before["midi"]) if note["slur"] else note["midi"]
    sounding[0].update(slur=False, key=sounding[0]["midi"])
    _hold(sounding, playing, step, rng)
    return played


def _hold(sounding, playing, step, rng):
    """Each note's end ("off"), by the style, cut when its string plays again."""
    last = sounding[-1]
    end = last["onset"] + (RING_LAST_HOLD if playing.style == "ring" else rng.uniform(*LAST_HOLD))
    for i, note in enumerate(sounding):
        later = sounding[i + 1:]
        same_string = next((p["onset"] for p in later if p["string"] == note["string"] and not p["slur"]), end)
        following = next((p["onset"] for p in later if p["role"] != "double"), None)
        if following is None:
            off = end
        elif playing.style == "ring":
            off = following + rng.uniform(1.0, 2.0)
        elif playing.style == "legato" or playing.slurs:
            off = following
        else:
            off = note["onset"] + rng.uniform(0.5, 0.8) * step
            if note["role"] == "double":
                off = max(off, note["onset"] + 0.1)
        note["off"] = round(min(off, same_string, end), 3)
    # A slurred note sounds on its chain's first note: that one ends with the chain.
    for i in range(len(sounding) - 1, 0, -1):
        if sounding[i]["slur"]:
            chain_start = next(p for p in reversed(sounding[:i]) if p["string"] == sounding[i]["string"])
            chain_start["off"] = max(chain_start["off"], sounding[i]["off"])


def midi_of(played, program, strings, playing, rng, end, release_timecents=0):
    """The take as a MIDI file of one channel a string; a negative
    `release_timecents` damps the strings sooner after their note-off."""
    channels = Channels(program, strings, BEND_RANGE)
    if release_timecents:
        channels.release_offset(release_timecents)
    sounding = [p for p in played if p["role"] != "skipped"]
    for i, note in enumerate(sounding):
        row = note["string"]
        until = min(next((p["onset"] for p in sounding[i + 1:] if p["string"] == row), note["off"]), note["off"])
        base = (note["midi"] - note["key"]) * 100 + note["cents"]
        _bends(channels, row, note["onset"], until, base, playing, rng)
        if not note["slur"]:
            channels.note_on(note["onset"], row, note["key"], note["velocity"])
    for note in sounding:
        if not note["slur"]:
            channels.note_off(note["off"], note["string"], note["key"])
    return channels.file(end)


def _bends(channels, row, onset, until, base, playing, rng):
    """The channel's tuning from the note's onset until the string's next
    note: `base` cents, with a sharp attack and vibrato for a human player."""
    if playing.intonation != "human":
        channels.bend(onset, row, base)
        return
    channels.bend(onset, row, base + SHARP_ATTACK_CENTS)
    t = onset + SHARP_ATTACK_SECONDS
    while t < onset + SHARP_ATTACK_SECONDS + SETTLE_SECONDS and t < until:
        left = 1 - (t - onset - SHARP_ATTACK_SECONDS) / SETTLE_SECONDS
        channels.bend(t, row, base + SHARP_ATTACK_CENTS * left)
        t += BEND_STEP
    hz = rng.uniform(*VIBRATO_HZ)
    t = onset + VIBRATO_FROM
    channels.bend(t, row, base)
    while t < until:
        depth = VIBRATO_CENTS * min(1.0, (t - onset - VIBRATO_FROM) / 0.1)
        channels.bend(t, row, base + depth * math.sin(2 * math.pi * hz * (t - onset - VIBRATO_FROM)))
        t += 2 * BEND_STEP


def expectation(run, played):
    """What the app reports: the notes heard right (and the onset of the
    note that counted each), the wrong ones, the missed ones, the result."""
    return run_rules.expectation(
        run, sorted((p for p in played if p["role"] != "skipped"), key=lambda p: p["onset"]))
