"""The ways of playing the listen matrix holds: one case per recording, each
with the table row ("group") it is reported in."""

# General MIDI programs, counted from 0.
TIMBRES = {24: "nylon", 25: "steel", 26: "jazz", 27: "clean", 29: "overdriven", 30: "distortion",
           33: "fingered", 34: "picked"}
STEEL, NYLON, JAZZ, CLEAN, OVERDRIVEN, DISTORTION, FINGERED, PICKED = 25, 24, 26, 27, 29, 30, 33, 34

SOUNDFONTS = {"fluidr3": "/usr/share/sounds/sf2/FluidR3_GM.sf2",
              "musescore": "/usr/share/sounds/sf3/MuseScore_General.sf3"}

# FluidR3_GM's steel-string guitar rings on for seconds after its note-off
# (its release dies away some 22 dB a second), as no string does that a
# finger lets go: its release is cut to a tenth (in timecents, by 4096).
RELEASE_TIMECENTS = {("fluidr3", STEEL): -4096}

# Position 1 (index 0) of a C major lesson of each instrument.
LESSONS = {
    "guitar": {"lesson": "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", "name": "C Major", "instrument": "Guitar"},
    "bass": {"lesson": "78326044-1256-4c8a-8106-94af23d6e42e", "name": "C Major", "instrument": "Bass4"},
    "ukulele": {"lesson": "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c", "name": "C Major (High G)",
                "instrument": "Ukulele"},
    "baritone": {"lesson": "d3b41ab2-ff9f-482e-aa71-9174a6e4517f", "name": "Baritone Ukulele C Major Scale",
                 "instrument": "BariUke"},
}
PROGRAM_OF = {"guitar": STEEL, "bass": FINGERED, "ukulele": NYLON, "baritone": NYLON}

BROWSER = "browser-guitar-steel-ring-track12"


def case(group, lesson, program, style, soundfont, seed, tempo, variant="", **playing):
    """One recording. `playing` may hold slurs, intonation, wrong, doubles,
    skipped, peak_db, playback (kind, under dB)."""
    parts = [lesson, TIMBRES[program], style] + ([variant] if variant else []) + [soundfont, str(seed)]
    return dict(name="-".join(parts), group=group, lesson=lesson, program=program, style=style,
                soundfont=soundfont, seed=seed, tempo=tempo, **playing)


def _each(group, lesson, program, styles, tempos, seeds=(1, 2, 3), soundfonts=("fluidr3", "musescore"), **kw):
    """A case per seed and soundfont, the seed choosing style and tempo."""
    out = []
    for i, seed in enumerate(seeds):
        for soundfont in soundfonts:
            out.append(case(group, lesson, program, styles[i % len(styles)], soundfont, seed,
                            tempos[i % len(tempos)], **kw))
    return out


def _per_lesson(group, variant, seeds, styles=("detached",), tempos=None, **kw):
    """The three lessons each, with their own timbre, the soundfont taking
    turns."""
    tempos = tempos or {"guitar": (120, 150), "bass": (90, 130), "ukulele": (80, 140)}
    out = []
    for n, lesson in enumerate(("guitar", "bass", "ukulele")):
        for i, seed in enumerate(seeds):
            soundfont = ("fluidr3", "musescore")[(n + i) % 2]
            out.append(case(group, lesson, PROGRAM_OF[lesson], styles[i % len(styles)], soundfont, seed,
                            tempos[lesson][i % len(tempos[lesson])], variant, **kw))
    return out


def all_cases():
    cases = []
    cases += _each("steel-string, detached", "guitar", STEEL, ["detached"], [100, 140, 180])
    cases += _each("steel-string, legato", "guitar", STEEL, ["legato"], [120, 160], seeds=(1, 2))
    cases += _each("strings left ringing, guitar", "guitar", STEEL, ["ring"], [100, 140, 180])
    cases += _each("nylon", "guitar", NYLON, ["detached", "legato", "ring"], [110, 150, 190])
    cases += _each("jazz guitar", "guitar", JAZZ, ["legato", "detached"], [120, 170], seeds=(1, 2))
    cases += _each("clean electric", "guitar", CLEAN, ["detached", "ring"], [130, 160], seeds=(1, 2))
    cases += _each("overdriven", "guitar", OVERDRIVEN, ["legato", "detached", "ring"], [110, 140, 170])
    cases += _each("distortion", "guitar", DISTORTION, ["legato", "detached"], [120, 150], seeds=(1, 2))
    cases += _each("hammer-ons and pull-offs", "guitar", STEEL, ["legato"], [120, 160], seeds=(1, 2),
                   variant="slurs", slurs=True)
    cases += [case("hammer-ons and pull-offs", "bass", FINGERED, "legato", "fluidr3", 1, 100, "slurs", slurs=True),
              case("hammer-ons and pull-offs", "ukulele", NYLON, "legato", "musescore", 1, 110, "slurs",
                   slurs=True)]
    cases += _each("bass, fingered", "bass", FINGERED, ["detached", "legato", "ring"], [80, 120, 160])
    cases += _each("bass, picked", "bass", PICKED, ["detached", "legato"], [100, 140], seeds=(1, 2))
    cases += _each("ukulele, nylon", "ukulele", NYLON, ["detached", "legato", "ring"], [60, 120, 200])
    cases += _each("baritone ukulele, nylon", "baritone", NYLON, ["detached"], [100], seeds=(1,))
    cases += [case("40 and 200 notes a minute", "ukulele", NYLON, "detached", "fluidr3", 1, 40, "slow"),
              case("40 and 200 notes a minute", "guitar", STEEL, "detached", "musescore", 1, 200, "fast"),
              case("40 and 200 notes a minute", "bass", FINGERED, "legato", "fluidr3", 1, 200, "fast")]
    cases += _per_lesson("soft player -45 dBFS", "soft", (1, 2), peak_db=-45.0)
    cases += _per_lesson("clipped +20 dB", "clipped", (1, 2), ("detached", "ring"), peak_db=20.0)
    cases += _per_lesson("backing track 6 dB under", "track6", (1,), playback=("track", 6.0))
    cases += _per_lesson("backing track 12 dB under", "track12", (1, 2), ("detached", "ring"),
                         playback=("track", 12.0))
    cases += _per_lesson("metronome 6 dB under", "metronome6", (1,), playback=("metronome", 6.0))
    cases += _per_lesson("metronome 12 dB under", "metronome12", (1,), playback=("metronome", 12.0))
    cases += _per_lesson("wrong note a semitone / an octave", "wrong", (1, 2), ("detached", "legato"),
                         wrong=("semitone", "octave"))
    cases += _per_lesson("skipped note", "skipped", (1, 2), ("detached", "legato"), skipped=True)
    cases += _per_lesson("double plucks", "doubles", (1, 2), ("detached", "legato"), doubles=3)
    cases += _per_lesson("intonation ±25 cents, sharp attack, vibrato", "human", (1, 2), ("legato", "detached"),
                         tempos={"guitar": (100, 130), "bass": (80, 100), "ukulele": (70, 90)}, intonation="human")
    cases.append(dict(case("browser: steel-string ringing, backing track 12 dB under", "guitar", STEEL, "ring",
                           "fluidr3", 1, 120, playback=("track", 12.0)), name=BROWSER, rate=48000))
    names = [c["name"] for c in cases]
    if len(set(names)) != len(names):
        raise SystemExit("two cases share a name")
    return cases
