"""WAV files as lists of float samples (full scale 1.0), and the programs
that make them."""

import array
import math
import os
import subprocess
import sys
import wave

FULL_SCALE = {2: 32768.0, 4: 2147483648.0}
TYPECODES = {2: "h", 4: "i"}


def run_tool(command, env=None):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed ({done.returncode}):\n{done.stderr}")
    return done


def read_mono(path):
    """A 16- or 32-bit mono PCM WAV: (samples, rate)."""
    with wave.open(path, "rb") as w:
        width = w.getsampwidth()
        if width not in TYPECODES or w.getnchannels() != 1:
            raise SystemExit(f"{path}: not 16- or 32-bit mono")
        frames = w.readframes(w.getnframes())
        rate = w.getframerate()
    values = array.array(TYPECODES[width])
    values.frombytes(frames)
    if sys.byteorder != "little":
        values.byteswap()
    scale = 1.0 / FULL_SCALE[width]
    return [v * scale for v in values], rate


def write_wav(path, samples, rate, channels):
    """16-bit PCM, clipped at full scale; written whole or not at all."""
    values = array.array("h", (max(-32768, min(32767, round(s * 32768.0))) for s in samples))
    if channels == 2:
        both = array.array("h", bytes(4 * len(values)))
        both[0::2] = values
        both[1::2] = values
        values = both
    if sys.byteorder != "little":
        values.byteswap()
    temporary = path + ".part"
    with wave.open(temporary, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(values.tobytes())
    os.replace(temporary, path)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def peak(samples):
    return max((abs(s) for s in samples), default=0.0)


def db(level):
    return 20 * math.log10(level) if level > 0 else -math.inf


def from_db(decibels):
    return 10 ** (decibels / 20)


def add_noise(samples, level, rng):
    return [s + rng.gauss(0.0, level) for s in samples]
