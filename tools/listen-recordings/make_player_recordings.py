#!/usr/bin/env python3
"""Recordings of positions played as real people play them, for the listen
matrix test, and a manifest of what each holds and what the app should make
of it.

    make_player_recordings.py --sessions DIR --app NIMBREL --out DIR
                              [--fluidsynth PATH] [--sox PATH]

Each recording is the first position of a C major lesson (guitar, bass,
ukulele, baritone ukulele) run up and back down by the player of
player_model.py: one MIDI channel a string, detached, legato or ringing,
with slurs, human intonation and mistakes where the case says, played by a
General MIDI guitar or bass of FluidR3_GM or MuseScore_General through
fluidsynth (player_cases.py lists the cases). The take gets a quiet room's
noise 30 dB under its notes and is levelled to its peak, from -45 dBFS to
+20 dB hard-clipped at full scale. Where the case says, the app's own sound
is in the microphone too: the backing track or the metronome, recorded from
the headless app (app_playback.py) with the script the test runs, mixed
6 or 12 dB under the notes, 20-120 ms late, through a room's reverb.

OUT/manifest.json lists, per file, the case, the script lines to run before
butListen, the notes played with their onsets and roles, and what the app
should report. It is written last, so that it stands for a whole set of
files; "browser" names the recording made for the browser test (48000 Hz).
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

import app_playback
import player_cases
import player_model
from session_positions import TUNINGS, run_on_strings
from sound_files import add_noise, db, from_db, peak, read_mono, rms, run_tool, write_wav

RATE = 44100
POSITION = 0
LEAD_IN = (1.0, 1.4)   # seconds before the first note
TAIL = 1.8             # seconds after the last note ends
PEAK_DB = (-14.0, -4.0)
NOISE_UNDER_DB = 30.0  # the room's noise under the notes' RMS
DELAY_MS = (20, 120)   # the app's sound reaches the microphone this late
REVERB = ["reverb", "30", "50", "40"]  # reverberance %, HF damping %, room scale %
SYNTH_GAIN = "0.5"


def plan(sessions, spec):
    """The case's notes and timings, before any sound: the manifest entry
    less what rendering measures."""
    lesson = player_cases.LESSONS[spec["lesson"]]
    instrument = lesson["instrument"]
    hand = random.Random(zlib.crc32(spec["name"].encode()))
    run, rows, title = run_on_strings(os.path.join(sessions, lesson["lesson"] + ".xml"), instrument, POSITION)
    playing = player_model.Playing(spec["tempo"], spec["style"], spec.get("slurs", False),
                                   spec.get("intonation", "true"), spec.get("wrong", ()),
                                   spec.get("doubles", 0), spec.get("skipped", False))
    played = player_model.timed_notes(run, rows, TUNINGS[instrument], playing, hand, hand.uniform(*LEAD_IN))
    kind, under_db = spec.get("playback", ("none", None))
    playback = {"kind": kind, "underDb": under_db,
                "delayMs": hand.randint(*DELAY_MS) if kind != "none" else None}
    peak_db = spec.get("peak_db", round(hand.uniform(*PEAK_DB), 1))
    last_off = max(p.get("off", 0) for p in played)
    intonation = ({"kind": "human", "offCents": 25, "sharpAttackCents": player_model.SHARP_ATTACK_CENTS,
                   "sharpAttackMs": round(player_model.SHARP_ATTACK_SECONDS * 1000),
                   "vibratoCents": player_model.VIBRATO_CENTS, "vibratoHz": list(player_model.VIBRATO_HZ)}
                  if playing.intonation == "human" else {"kind": "true"})
    return {
        "name": spec["name"], "file": spec["name"] + ".wav", "group": spec["group"],
        "lesson": lesson["lesson"], "lessonName": lesson["name"], "instrument": instrument,
        "position": POSITION, "positionTitle": title,
        "program": spec["program"], "timbre": player_cases.TIMBRES[spec["program"]],
        "soundfont": os.path.basename(player_cases.SOUNDFONTS[spec["soundfont"]]),
        "style": spec["style"], "slurs": playing.slurs, "tempo": spec["tempo"], "peakDb": peak_db,
        "clipped": peak_db > 0, "noiseUnderDb": NOISE_UNDER_DB, "intonation": intonation,
        "playback": playback, "seed": spec["seed"], "first": app_playback.FIRST_LINES[kind],
        "rate": spec.get("rate", RATE), "channels": 1, "seconds": round(last_off + TAIL, 3),
        "played": played, "expect": player_model.expectation(run, played),
        "_playing": playing, "_strings": len(TUNINGS[instrument]), "_seed_text": spec["name"],
        "_soundfont_path": player_cases.SOUNDFONTS[spec["soundfont"]],
        "_release": player_cases.RELEASE_TIMECENTS.get((spec["soundfont"], spec["program"]), 0),
    }


def notes_stretch(entry, rate):
    sounding = [p for p in entry["played"] if p["role"] != "skipped"]
    return round(sounding[0]["onset"] * rate), round(sounding[-1]["onset"] * rate)


def render(tools, work, out, entry, recordings):
    """Renders one entry's file; returns the entry as the manifest lists it."""
    name, rate, seconds = entry["name"], entry["rate"], entry["seconds"]
    rng = random.Random(zlib.crc32(("sound " + entry["_seed_text"]).encode()))
    midi_path = os.path.join(work, name + ".mid")
    synth_path = os.path.join(work, name + ".synth.wav")
    take_path = os.path.join(work, name + ".take.wav")
    with open(midi_path, "wb") as f:
        f.write(player_model.midi_of(entry["played"], entry["program"], entry["_strings"], entry["_playing"],
                                     rng, seconds, entry["_release"]))
    # Dry: no reverb or chorus from the synthesiser.
    run_tool([tools.fluidsynth, "-ni", "-q", "-R", "0", "-C", "0", "-g", SYNTH_GAIN, "-r", str(rate),
              "-O", "float", "-o", "synth.dynamic-sample-loading=1", "-F", synth_path, entry["_soundfont_path"], midi_path])
    frames = round(seconds * rate)
    run_tool([tools.sox, "-D", synth_path, "-e", "signed", "-b", "32", "-t", "wavpcm", take_path,
              "remix", "-", "gain", "-n", "-1", "pad", "0", str(seconds), "trim", "0", f"{frames}s"])
    samples, _ = read_mono(take_path)
    first, last = notes_stretch(entry, rate)
    notes_rms = rms(samples[first:last])
    if notes_rms <= 0:
        raise SystemExit(f"{name}: fluidsynth rendered silence")

    playback = entry["playback"]
    if playback["kind"] != "none":
        layer_path = os.path.join(work, name + ".playback.wav")
        run_tool([tools.sox, "-D", recordings[playback["kind"], entry["lesson"]], "-e", "signed", "-b", "32",
                  "-t", "wavpcm", layer_path, "remix", "-", "rate", "-v", str(rate), "pad", f"{playback['delayMs'] / 1000}", "0"]
                 + REVERB + ["trim", "0", f"{frames}s"])
        layer, _ = read_mono(layer_path)
        layer += [0.0] * (len(samples) - len(layer))
        layer_rms = rms(layer[first:last])
        if layer_rms <= 0:
            raise SystemExit(f"{name}: the app played nothing to hear ({playback['kind']})")
        gain = notes_rms * from_db(-playback["underDb"]) / layer_rms
        samples = [s + gain * p for s, p in zip(samples, layer)]
        playback["recording"] = os.path.basename(recordings[playback["kind"], entry["lesson"]])
        os.remove(layer_path)
    samples = add_noise(samples, notes_rms * from_db(-NOISE_UNDER_DB), rng)
    gain = from_db(entry["peakDb"]) / peak(samples)
    # Past full scale the converter clips: write_wav keeps every sample in range.
    samples = [s * gain for s in samples]
    entry["notesRmsDb"] = round(db(rms(samples[first:last])), 1)
    write_wav(os.path.join(out, entry["file"]), samples, rate, 1)
    for path in (midi_path, synth_path, take_path):
        os.remove(path)
    return {k: v for k, v in entry.items() if not k.startswith("_")}


def record_sources(tools, out, entries):
    """The app's sound for each lesson and kind some case mixes in, as long
    as the longest of them; the scripts are kept in the entries."""
    wanted = {}
    for entry in entries:
        kind = entry["playback"]["kind"]
        if kind != "none":
            key = (kind, entry["lesson"])
            wanted[key] = max(wanted.get(key, 0), entry["seconds"] + 1)
    paths, scripts = {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, len(wanted))) as pool:
        jobs = {}
        for (kind, lesson), seconds in wanted.items():
            path = os.path.join(out, f"playback-{kind}-{lesson}.wav")
            jobs[kind, lesson] = pool.submit(app_playback.record_playback, tools.app, lesson, POSITION, kind,
                                             seconds, path)
            paths[kind, lesson] = path
        for key, job in jobs.items():
            scripts[key] = job.result()
    for entry in entries:
        playback = entry["playback"]
        if playback["kind"] != "none":
            playback["script"] = scripts[playback["kind"], entry["lesson"]]
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sessions", required=True, help="the resource tree's sessions folder")
    parser.add_argument("--app", required=True, help="the nimbrel program, run headless")
    parser.add_argument("--out", required=True, help="where the recordings and manifest.json go")
    parser.add_argument("--fluidsynth", default="fluidsynth")
    parser.add_argument("--sox", default="sox")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    tools = parser.parse_args()
    for program in (tools.fluidsynth, tools.sox, tools.app):
        if not shutil.which(program):
            raise SystemExit(f"{program} not found: install the Debian packages fluidsynth and sox")
    for soundfont in player_cases.SOUNDFONTS.values():
        if not os.path.isfile(soundfont):
            raise SystemExit(f"{soundfont} not found: install the Debian packages fluid-soundfont-gm and "
                             "musescore-general-soundfont-small (scripts/install-deps.sh does)")

    os.makedirs(tools.out, exist_ok=True)
    manifest_path = os.path.join(tools.out, "manifest.json")
    if os.path.exists(manifest_path):
        os.remove(manifest_path)
    entries = [plan(tools.sessions, spec) for spec in player_cases.all_cases()]
    recordings = record_sources(tools, tools.out, entries)
    with tempfile.TemporaryDirectory(dir=tools.out) as work:
        with concurrent.futures.ProcessPoolExecutor(max_workers=tools.jobs) as pool:
            jobs = [pool.submit(render, tools, work, tools.out, entry, recordings) for entry in entries]
            entries = [job.result() for job in jobs]
    with open(manifest_path + ".part", "w") as f:
        json.dump({"recordings": entries, "browser": player_cases.BROWSER}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.replace(manifest_path + ".part", manifest_path)
    print(f"make_player_recordings: {len(entries)} recordings in {tools.out}")


if __name__ == "__main__":
    sys.exit(main())
