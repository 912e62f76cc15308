"""The app's own sound while it listens: the backing track or the metronome
of the practice screen, recorded from the headless app with `record-audio`.

The script that records it is the one the listen tests run up to their
`listen FILE` (tests/session/ListenAppRun.cpp builds the same lines), so
that in the tests' virtual time the app plays these very samples while it
hears the file the recording is mixed into.
"""

import os
import shutil
import tempfile

from sound_files import run_tool

# What a player taps before butListen: the settings window, a switch, Save,
# and a second for the sound to run.
FIRST_LINES = {
    "none": "",
    "track": "tap butSet\nwait 400\ntap AudioSet\nwait 100\ntap buttonSave\nwait 1000\n",
    "metronome": "tap butSet\nwait 400\ntap METRONOMESWITCH\nwait 100\ntap buttonSave\nwait 1000\n",
}


def listen_prefix(lesson, position, first):
    """The script up to the tap on butListen: the lesson opened, stepped to
    `position` (from 0), and `first` run there."""
    lines = f"wait 300\nopen-lesson {lesson}\nwait 1200\nexpect-scene jamsession\n"
    lines += "tap butNext\nwait 400\n" * position
    return lines + first + "tap butListen\n"


def record_playback(app, lesson, position, kind, seconds, out_path):
    """`seconds` of the app's mix from the moment listening starts, as a
    16-bit stereo WAV at `out_path`; returns the script prefix it ran."""
    prefix = listen_prefix(lesson, position, FIRST_LINES[kind])
    work = tempfile.mkdtemp(prefix="playback-", dir=os.path.dirname(out_path))
    try:
        script = os.path.join(work, "script.txt")
        part = out_path + ".part.wav"
        with open(script, "w") as f:
            f.write(prefix + f"record-audio {part}\nwait {round(seconds * 1000)}\nrecord-audio-stop\nquit\n")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run_tool([app, "--headless", "--data-dir", os.path.join(work, "data"), "--script", script], env=env)
        if not os.path.isfile(part):
            raise SystemExit(f"{app} recorded nothing for {lesson} ({kind})")
        os.replace(part, out_path)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return prefix
