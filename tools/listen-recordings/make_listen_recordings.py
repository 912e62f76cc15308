#!/usr/bin/env python3
"""Recordings of neck positions played into the microphone, for the tests of
listen mode, and a manifest of what each holds and what the app should make
of it.

    make_listen_recordings.py --sessions DIR --out DIR
                              [--fluidsynth PATH] [--sox PATH] [--soundfont PATH]

Each recording is a real lesson's position, read from its session file in
DIR and run as a player runs it (every distinct pitch from the lowest to the
highest and back down), played by a General MIDI instrument of FluidR3_GM
through the fluidsynth program with the timing and strength of a hand
(about 450 ms a note, seeded), and put in a room with sox's reverb and
white noise 20 dB under the notes, or left dry. Some are played right, some
with wrong notes slipped in, a note left out or a note an octave off; one
file is silence and one noise alone. Every file starts with about a second
of silence and ends with about two.

OUT/manifest.json lists, per file: the lesson, instrument and position, the
notes played with their onsets (seconds from the file's start), and what the
app should report: the expected run, the notes heard right, the wrong ones
with their times, and the result. It is written last, so that it stands for
a whole set of files.
"""

import argparse
import concurrent.futures
import json
import os
import random
import shutil
import sys
import tempfile
import zlib

import run_rules

from midi_files import midi_file
from session_positions import position_run
from sound_files import add_noise, read_mono, rms, run_tool, write_wav

# General MIDI programs, counted from 0. Not the steel-string guitar (25):
# FluidR3_GM's rings on for seconds after its note ends, so that every note
# of a run sounds over the ones before it.
NYLON_GUITAR = 24
FINGERED_BASS = 33

# Lessons as the catalogue lists them; position counts from 0, the first
# one the practice screen shows.
LESSONS = {
    "guitar": {"lesson": "1af35492-078a-4e8a-ae2f-323294fa34f7", "name": "A Minor Pentatonic",
               "instrument": "Guitar", "position": 1, "program": NYLON_GUITAR},
    # From the low e string's E2 to A4.
    "guitar-cmajor": {"lesson": "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", "name": "C Major",
                     "instrument": "Guitar", "position": 0, "program": NYLON_GUITAR},
    "bass": {"lesson": "417c2f4e-19be-4da7-af04-55440d97f2e0", "name": "A Minor Pentatonic",
             "instrument": "Bass4", "position": 2, "program": FINGERED_BASS},
    # Position 1 starts on the open e string: E1 (28) and F1 (29).
    "bass-low": {"lesson": "78326044-1256-4c8a-8106-94af23d6e42e", "name": "C Major",
                 "instrument": "Bass4", "position": 0, "program": FINGERED_BASS},
    "ukulele": {"lesson": "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c", "name": "C Major (High G)",
                "instrument": "Ukulele", "position": 0, "program": NYLON_GUITAR},
    # The last position, up to C6 on the a string's 15th fret.
    "ukulele-high": {"lesson": "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c", "name": "C Major (High G)",
                     "instrument": "Ukulele", "position": 6, "program": NYLON_GUITAR},
}

# Every lesson played right, wrong, with a note left out and with a note an
# octave off, dry and in a room; the extra positions right only. The room
# recordings come in the other formats the microphone takes.
FORMATS = {
    ("ukulele", "room"): (48000, 2),
    ("ukulele-high", "room"): (48000, 2),
    ("bass-low", "dry"): (22050, 1),
}
CASES = [(lesson, variant, sound)
         for lesson in ("guitar", "bass", "ukulele")
         for variant in ("right", "wrong", "skipped", "octave")
         for sound in ("dry", "room")]
CASES += [("guitar-cmajor", "right", "dry"),
          ("bass-low", "right", "dry"), ("bass-low", "right", "room"),
          ("ukulele-high", "right", "dry"), ("ukulele-high", "right", "room")]

RATE = 44100
LEAD_IN = 1.0     # seconds of silence before the first note
STEP = 0.45       # from one note to the next
JITTER = 0.03     # the hand's timing, either way
HELD = 0.9        # share of a step a note is held before the next one
LAST_HELD = 0.6   # the last note rings this long
TAIL = 2.0        # seconds of silence after the last note
VELOCITIES = (80, 115)
PEAK_DB = -6.0    # the notes' peak, before noise
SNR_DB = 20.0
REVERB = ["reverb", "30", "50", "40"]  # reverberance %, HF damping %, room scale %
PLAIN_SECONDS = 6.0  # the silence and noise files
NOISE_ONLY_DB = -36.0  # RMS of the noise-only file, as loud as the rooms' noise


def played_notes(run, variant):
    """The notes played, with what each is ("right", "wrong", "octave")."""
    n = len(run)
    if n < 9:
        raise SystemExit(f"a run of {n} notes is too short for the variants")
    notes = [(m, "right") for m in run]
    if variant == "wrong":
        # A semitone past the next note, once going up and once coming down:
        # never the next note, never the one just played.
        up, down = 3, n - 4
        notes.insert(down + 1, (run[down + 1] - 1, "wrong"))
        notes.insert(up + 1, (run[up + 1] + 1, "wrong"))
    elif variant == "skipped":
        # Coming down, so no later note is the one the run waits on.
        del notes[n - 4]
    elif variant == "octave":
        notes[n - 3] = (run[n - 3] + 12, "octave")
    return notes


def expectation(run, played):
    """What the app reports; a recording never plucks the note just heard
    again, as what the app counts as one would decide the expectation."""
    return run_rules.expectation(run, played, replucks=False)


def render_case(tools, sessions, work, out, lesson_key, variant, sound):
    lesson = LESSONS[lesson_key]
    name = f"{lesson_key}-{variant}-{sound}"
    rate, channels = FORMATS.get((lesson_key, sound), (RATE, 1))
    # The hand's timing and strength are the same dry and in the room.
    hand = random.Random(zlib.crc32(f"{lesson_key}-{variant}".encode()))
    run, title = position_run(os.path.join(sessions, lesson["lesson"] + ".xml"),
                              lesson["instrument"], lesson["position"])

    played = []
    for i, (midi, role) in enumerate(played_notes(run, variant)):
        at = round(LEAD_IN + i * STEP + hand.uniform(-JITTER, JITTER), 3)
        played.append({"midi": midi, "onset": at, "velocity": hand.randint(*VELOCITIES), "role": role})
    last = played[-1]["onset"]
    seconds = round(last + LAST_HELD + TAIL, 3)
    timed = []
    for i, note in enumerate(played):
        off = (note["onset"] + HELD * (played[i + 1]["onset"] - note["onset"])
               if i + 1 < len(played) else last + LAST_HELD)
        timed.append((note["onset"], off, note["midi"], note["velocity"]))

    midi_path = os.path.join(work, name + ".mid")
    synth_path = os.path.join(work, name + ".synth.wav")
    mono_path = os.path.join(work, name + ".mono.wav")
    with open(midi_path, "wb") as f:
        f.write(midi_file(lesson["program"], timed, last + LAST_HELD + 0.5))
    # Dry: no reverb or chorus from the synthesiser, the room is sox's.
    run_tool([tools.fluidsynth, "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.6", "-r", str(RATE),
              "-F", synth_path, tools.soundfont, midi_path])
    effects = ["remix", "-"] + (REVERB if sound == "room" else [])
    if rate != RATE:
        effects += ["rate", "-v", str(rate)]
    effects += ["pad", "0", str(seconds), "trim", "0", f"{round(seconds * rate)}s"]
    run_tool([tools.sox, "-R", "-D", synth_path, "-b", "16", mono_path] + effects)

    samples, _ = read_mono(mono_path)
    peak = max(abs(s) for s in samples)
    if peak <= 0:
        raise SystemExit(f"{name}: fluidsynth rendered silence")
    gain = 10 ** (PEAK_DB / 20) / peak
    samples = [s * gain for s in samples]
    if sound == "room":
        notes = samples[round(played[0]["onset"] * rate):round((last + STEP) * rate)]
        noise = random.Random(zlib.crc32(name.encode()))
        samples = add_noise(samples, rms(notes) / 10 ** (SNR_DB / 20), noise)
    write_wav(os.path.join(out, name + ".wav"), samples, rate, channels)
    for path in (midi_path, synth_path, mono_path):
        os.remove(path)

    return {
        "name": name, "file": name + ".wav",
        "lesson": lesson["lesson"], "lessonName": lesson["name"],
        "instrument": lesson["instrument"], "position": lesson["position"], "positionTitle": title,
        "program": lesson["program"], "variant": variant, "sound": sound,
        "rate": rate, "channels": channels, "seconds": seconds,
        "played": played, "expect": expectation(run, played),
    }


def plain_case(out, name, level_db):
    """A file with no notes: silence, or white noise at level_db RMS."""
    rng = random.Random(zlib.crc32(name.encode()))
    count = round(PLAIN_SECONDS * RATE)
    level = 10 ** (level_db / 20) if level_db is not None else 0.0
    samples = add_noise([0.0] * count, level, rng) if level else [0.0] * count
    write_wav(os.path.join(out, name + ".wav"), samples, RATE, 1)
    return {
        "name": name, "file": name + ".wav", "lesson": LESSONS["guitar"]["lesson"],
        "lessonName": LESSONS["guitar"]["name"], "instrument": "Guitar",
        "position": LESSONS["guitar"]["position"], "variant": name, "sound": name,
        "rate": RATE, "channels": 1, "seconds": PLAIN_SECONDS, "played": [],
        "expect": {"heard": [], "wrong": [], "missed": [], "result": None},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sessions", required=True, help="the resource tree's sessions folder")
    parser.add_argument("--out", required=True, help="where the recordings and manifest.json go")
    parser.add_argument("--fluidsynth", default="fluidsynth")
    parser.add_argument("--sox", default="sox")
    parser.add_argument("--soundfont", default="/usr/share/sounds/sf2/FluidR3_GM.sf2")
    tools = parser.parse_args()
    for program in (tools.fluidsynth, tools.sox):
        if not shutil.which(program):
            raise SystemExit(f"{program} not found: install the Debian packages fluidsynth and sox")
    if not os.path.isfile(tools.soundfont):
        raise SystemExit(f"{tools.soundfont} not found: install the Debian package fluid-soundfont-gm")

    os.makedirs(tools.out, exist_ok=True)
    manifest_path = os.path.join(tools.out, "manifest.json")
    if os.path.exists(manifest_path):
        os.remove(manifest_path)
    with tempfile.TemporaryDirectory(dir=tools.out) as work:
        with concurrent.futures.ProcessPoolExecutor() as pool:
            entries = list(pool.map(render_case, *zip(*[(tools, tools.sessions, work, tools.out) + case
                                                          for case in CASES])))
    entries.append(plain_case(tools.out, "silence", None))
    entries.append(plain_case(tools.out, "noise", NOISE_ONLY_DB))
    with open(manifest_path + ".part", "w") as f:
        json.dump({"recordings": entries}, f, indent=1)
        f.write("\n")
    os.replace(manifest_path + ".part", manifest_path)
    print(f"make_listen_recordings: {len(entries)} recordings in {tools.out}")


if __name__ == "__main__":
    sys.exit(main())
