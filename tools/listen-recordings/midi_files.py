"""Standard MIDI files at a millisecond a tick, for fluidsynth to render."""

import struct

TEMPO_ONE_SECOND_A_QUARTER = bytes([0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40])
END_OF_TRACK = bytes([0xFF, 0x2F, 0x00])
BEND_CENTRE = 8192


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _file_of(events):
    """One track of (tick, order, bytes) events; at one tick they go in
    `order`, so that a note ends before the next begins and a bend comes
    before the note it tunes."""
    events = sorted(events, key=lambda e: (e[0], e[1]))
    track, now = bytearray(), 0
    for tick, _, data in events:
        track += variable_length(tick - now) + data
        now = tick
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 1000) +
            b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


def midi_file(program, notes, end):
    """A one-channel MIDI file; notes are (onset s, off s, midi, velocity)."""
    events = [(0, 0, TEMPO_ONE_SECOND_A_QUARTER), (0, 1, bytes([0xC0, program]))]
    for onset, off, midi, velocity in notes:
        events.append((round(onset * 1000), 3, bytes([0x90, midi, velocity])))
        events.append((round(off * 1000), 2, bytes([0x80, midi, 0])))
    events.append((round(end * 1000), 9, END_OF_TRACK))
    return _file_of(events)


def tick(seconds):
    return round(seconds * 1000)


class Channels:
    """Events on several channels of one program, each channel with a pitch
    bend range of `bend_range` semitones (RPN 0)."""

    def __init__(self, program, channels, bend_range):
        self.bend_range = bend_range
        self.events = [(0, 0, TEMPO_ONE_SECOND_A_QUARTER)]
        for channel in range(channels):
            self.events += [
                (0, 1, bytes([0xC0 | channel, program])),
                (0, 1, bytes([0xB0 | channel, 101, 0])), (0, 1, bytes([0xB0 | channel, 100, 0])),
                (0, 1, bytes([0xB0 | channel, 6, bend_range])), (0, 1, bytes([0xB0 | channel, 38, 0])),
                # the null RPN, so that no later data entry changes the range
                (0, 1, bytes([0xB0 | channel, 101, 127])), (0, 1, bytes([0xB0 | channel, 100, 127])),
            ]

    def release_offset(self, timecents):
        """Every channel's notes die away faster (negative) or slower after
        their note-off: the SoundFont NRPN of the release generator, which
        moves it by twice the data entry's steps from 8192. Only the data
        entry's coarse byte is sent (the fine one stays 0 from the RPN)."""
        data_msb = max(0, min(127, round((8192 + timecents / 2) / 128)))
        for channel in range(16):
            if not any(e[2][0] == (0xC0 | channel) for e in self.events):
                continue
            self.events += [(0, 1, bytes([0xB0 | channel, 99, 120])), (0, 1, bytes([0xB0 | channel, 98, 38])),
                            (0, 1, bytes([0xB0 | channel, 6, data_msb]))]

    def note_on(self, seconds, channel, midi, velocity):
        self.events.append((tick(seconds), 4, bytes([0x90 | channel, midi, velocity])))

    def note_off(self, seconds, channel, midi):
        self.events.append((tick(seconds), 2, bytes([0x80 | channel, midi, 0])))

    def bend(self, seconds, channel, cents):
        """The channel's pitch `cents` off the notes it plays."""
        value = BEND_CENTRE + round(cents / (100.0 * self.bend_range) * BEND_CENTRE)
        value = max(0, min(16383, value))
        self.events.append((tick(seconds), 3, bytes([0xE0 | channel, value & 0x7F, value >> 7])))

    def file(self, end):
        return _file_of(self.events + [(tick(end), 9, END_OF_TRACK)])
