#!/usr/bin/env python3
"""Writes the practice-screen artwork as SVG sources into assets/images/.

Run from anywhere:  python3 tools/artwork/make_artwork.py
The SVG files it writes are the sources the build rasterises; this script is
kept beside them so the artwork can be regenerated after a tweak. Everything
is deterministic (fixed random seeds), so a re-run gives identical files.
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "images"))



def icon_shadow_filter(fid):
    """The drop shadow and faint glow of the light icons on the dark bars."""
    return (
        f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="170%" color-interpolation-filters="sRGB">'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="1.1" result="a"/>'
        '<feOffset in="a" dy="1.4" result="b"/>'
        '<feFlood flood-color="#000000" flood-opacity="0.75"/>'
        '<feComposite in2="b" operator="in" result="s"/>'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="2.2" result="g"/>'
        '<feFlood flood-color="#ffffff" flood-opacity="0.12"/>'
        '<feComposite in2="g" operator="in" result="gl"/>'
        '<feMerge><feMergeNode in="gl"/><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>'
        '</filter>'
    )

def f(v):
    """Compact number formatting for SVG attributes."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write(name, w, h, comment, defs, body):
    text = ['<?xml version="1.0" encoding="UTF-8"?>',
            "<!-- %s -->" % comment,
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">' % (w, h, w, h)]
    if defs:
        text.append("  <defs>")
        text.extend("    " + d for d in defs)
        text.append("  </defs>")
    text.extend("  " + b for b in body)
    text.append("</svg>")
    with open(os.path.join(OUT, name + ".svg"), "w") as out:
        out.write("\n".join(text) + "\n")


def stops(pairs):
    """pairs: (offset, colour[, opacity])"""
    out = []
    for p in pairs:
        if len(p) == 2:
            out.append('<stop offset="%s" stop-color="%s"/>' % (f(p[0]), p[1]))
        else:
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                       % (f(p[0]), p[1], f(p[2])))
    return "".join(out)


def lin(id_, x1, y1, x2, y2, pairs, user=False):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
            % (id_, f(x1), f(y1), f(x2), f(y2), units, stops(pairs)))


def rad(id_, cx, cy, r, pairs, user=False, fx=None, fy=None):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    foc = ""
    if fx is not None:
        foc = ' fx="%s" fy="%s"' % (f(fx), f(fy))
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
            % (id_, f(cx), f(cy), f(r), foc, units, stops(pairs)))


def shadow_filter(id_, blur, dy, opacity, colour="#000000"):
    return ('<filter id="%s" x="-25%%" y="-25%%" width="150%%" height="160%%" '
            'color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dy="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>' % (id_, f(blur), f(dy), colour, f(opacity)))


def blur_filter(id_, sd):
    return ('<filter id="%s" x="-20%%" y="-20%%" width="140%%" height="140%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, f(sd)))


# --------------------------------------------------------------------- wood

def grain(rng, x0, y0, w, h, streaks, pores, dark, light):
    """Rosewood grain: long wavy streaks along x plus small pores."""
    out = []
    for _ in range(streaks):
        length = rng.uniform(0.25, 1.0) * w
        sx = rng.uniform(x0 - 0.2 * w, x0 + w - length * 0.6)
        ex = min(sx + length, x0 + w + 20)
        y = rng.uniform(y0, y0 + h)
        drift = rng.uniform(-0.012, 0.012)
        step = rng.uniform(40, 90)
        pts = []
        x = sx
        while x < ex:
            pts.append((x, y + drift * (x - sx) + rng.uniform(-0.9, 0.9)))
            x += step
        pts.append((ex, y + drift * (ex - sx)))
        if len(pts) < 2:
            continue
        d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
        for i in range(1, len(pts)):
            mx = (pts[i - 1][0] + pts[i][0]) / 2
            d += " Q%s %s %s %s" % (f(pts[i - 1][0]), f(pts[i - 1][1]), f(mx),
                                     f((pts[i - 1][1] + pts[i][1]) / 2))
        d += " T%s %s" % (f(pts[-1][0]), f(pts[-1][1]))
        if rng.random() < 0.78:
            col, op = dark, rng.uniform(0.10, 0.30)
        else:
            col, op = light, rng.uniform(0.035, 0.08)
        out.append('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" '
                   'stroke-width="%s" stroke-linecap="round"/>'
                   % (d, col, f(op), f(rng.uniform(0.4, 1.7))))
    pd = []
    for _ in range(pores):
        x = rng.uniform(x0, x0 + w)
        y = rng.uniform(y0, y0 + h)
        ln = rng.uniform(2, 9)
        pd.append("M%s %sh%s" % (f(x), f(y), f(ln)))
    if pd:
        out.append('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.22" '
                   'stroke-width="0.7" stroke-linecap="round"/>' % (" ".join(pd), dark))
    return out


# --------------------------------------------------------------------- neck

OFF = [-500, -470, -430, -390, -352, -308, -263, -218, -178, -134, -90, -40, 0,
       45, 93, 135, 177, 220, 265, 308, 352, 400, 447, 480, 500]
SLOT = [512 + o for o in OFF]            # centre of each fret slot, image x
WIRES = [(SLOT[i] + SLOT[i + 1]) / 2.0 for i in range(len(SLOT) - 1)]  # [0] is the nut
NECK_W, NECK_H = 1024, 143
BOARD_T, BOARD_B = 9.0, 134.0             # fretboard top and bottom edge
BOARD_R = 1022.0                          # fretboard end (body side)
NUT_X = WIRES[0]
NECK_STRINGS = [21.5 + 20 * i for i in range(6)]
NECK_GAUGE = [1.3, 1.45, 1.6, 1.85, 2.1, 2.35]
DOTS = [3, 5, 7, 9, 15, 17, 19, 21]
DOUBLE_DOTS = [12, 24]

NECK_PALETTES = {
    "dim": dict(
        wood=[(0, "#26160e"), (0.12, "#341e13"), (0.5, "#3e261a"), (0.88, "#301c11"), (1, "#20120b")],
        grain_dark="#0d0604", grain_light="#c89c78",
        head=[(0, "#26211e"), (0.5, "#141110"), (1, "#0b0908")],
        binding=("#8f866f", "#6f6754"),
        nut=[(0, "#b7ad95"), (0.45, "#d5ccb4"), (1, "#9c927b")],
        fret=[(0, "#4f5257"), (0.35, "#a2a6ad"), (0.5, "#c6c9ce"), (0.7, "#8a8e95"), (1, "#45474c")],
        dot=[(0, "#e2dccd"), (0.6, "#b9b09d"), (1, "#918874")],
        string=[(0, "#4a4c50"), (0.4, "#b4b7bc"), (0.55, "#c8cbcf"), (1, "#505257")],
        string_hi=0.35,
        veil=0.10,
        glow=None),
    "lit": dict(
        wood=[(0, "#5a3320"), (0.12, "#7d4a2c"), (0.5, "#8f5733"), (0.88, "#74432a"), (1, "#50301f")],
        grain_dark="#2a1207", grain_light="#ffd9a8",
        head=[(0, "#5b4b3f"), (0.5, "#3a2e26"), (1, "#241c17")],
        binding=("#fff4d8", "#e7d5a8"),
        nut=[(0, "#fffaf0"), (0.45, "#fff6df"), (1, "#e3d3ae")],
        fret=[(0, "#8c8f94"), (0.35, "#f4f6f8"), (0.5, "#ffffff"), (0.7, "#d4d7dc"), (1, "#7a7d83")],
        dot=[(0, "#ffffff"), (0.55, "#fdf6e6"), (1, "#e2d5ba")],
        string=[(0, "#8a8378"), (0.4, "#fff8ea"), (0.55, "#ffffff"), (1, "#958c7e")],
        string_hi=0.8,
        veil=0.0,
        glow="#ffb24a"),
}


def neck(kind):
    pal = NECK_PALETTES[kind]
    defs, body = [], []
    defs.append(lin("wood", 0, BOARD_T, 0, BOARD_B, pal["wood"], user=True))
    defs.append(lin("head", 0, 3, 0, 140, pal["head"], user=True))
    defs.append(lin("nut", NUT_X - 3.5, 0, NUT_X + 3.5, 0, pal["nut"], user=True))
    defs.append(lin("fret", 0, 0, 1, 0, pal["fret"]))
    defs.append(rad("dot", 0.4, 0.35, 0.7, pal["dot"]))
    defs.append(lin("round", 0, BOARD_T, 0, BOARD_B,
                    [(0, "#000000", 0.35), (0.18, "#000000", 0.0), (0.45, "#ffffff", 0.06),
                     (0.8, "#000000", 0.0), (1, "#000000", 0.4)], user=True))
    defs.append(blur_filter("soft", 2.2))
    defs.append(blur_filter("sblur", 0.9))
    defs.append('<clipPath id="board"><rect x="%s" y="%s" width="%s" height="%s" rx="3"/></clipPath>'
                % (f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X), f(BOARD_B - BOARD_T)))
    if pal["glow"]:
        defs.append(lin("glow", 0, BOARD_T, 0, BOARD_B,
                        [(0, pal["glow"], 0.28), (0.5, pal["glow"], 0.10), (1, pal["glow"], 0.30)],
                        user=True))
    for i, y in enumerate(NECK_STRINGS):
        g = NECK_GAUGE[i]
        defs.append(lin("s%d" % i, 0, y - g / 2, 0, y + g / 2, pal["string"], user=True))

    # soft drop shadow of the whole neck onto the page
    body.append('<rect x="2" y="%s" width="%s" height="%s" rx="6" fill="#000000" '
                'fill-opacity="0.28" filter="url(#soft)"/>'
                % (f(BOARD_T + 2.5), f(BOARD_R - 2), f(BOARD_B - BOARD_T)))
    # headstock face: the open-string area left of the nut
    body.append('<path d="M%s 3 H7 Q1 3 1 9 V134 Q1 140 7 140 H%s Z" fill="url(#head)"/>'
                % (f(NUT_X + 1), f(NUT_X + 1)))
    body.append('<path d="M7 3.6 H%s" stroke="#ffffff" stroke-opacity="0.25" stroke-width="1"/>'
                % f(NUT_X))
    # fretboard
    body.append('<g clip-path="url(#board)">')
    body.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="url(#wood)"/>'
                % (f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X), f(BOARD_B - BOARD_T)))
    rng = random.Random(24)
    for g in grain(rng, NUT_X, BOARD_T, BOARD_R - NUT_X, BOARD_B - BOARD_T, 110, 420,
                   pal["grain_dark"], pal["grain_light"]):
        body.append("  " + g)
    body.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="url(#round)"/>'
                % (f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X), f(BOARD_B - BOARD_T)))
    if pal["glow"]:
        body.append('  <rect x="%s" y="%s" width="%s" height="%s" fill="url(#glow)"/>'
                    % (f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X), f(BOARD_B - BOARD_T)))
    # position inlays
    for n in DOTS:
        body.append('  <circle cx="%s" cy="71.5" r="6" fill="url(#dot)"/>' % f(SLOT[n]))
    for n in DOUBLE_DOTS:
        for y in (51.5, 91.5):
            body.append('  <circle cx="%s" cy="%s" r="6" fill="url(#dot)"/>' % (f(SLOT[n]), f(y)))
    # binding along both edges
    body.append('  <rect x="%s" y="%s" width="%s" height="2" fill="%s"/>'
                % (f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X), pal["binding"][0]))
    body.append('  <rect x="%s" y="%s" width="%s" height="2" fill="%s"/>'
                % (f(NUT_X), f(BOARD_B - 2), f(BOARD_R - NUT_X), pal["binding"][1]))
    # fret wires with a shadow on the body side
    for x in WIRES[1:]:
        body.append('  <rect x="%s" y="%s" width="3" height="%s" fill="#000000" fill-opacity="0.45" '
                    'filter="url(#sblur)"/>' % (f(x + 0.5), f(BOARD_T + 2), f(BOARD_B - BOARD_T - 4)))
        body.append('  <rect x="%s" y="%s" width="4" height="%s" rx="1" fill="url(#fret)"/>'
                    % (f(x - 2), f(BOARD_T + 2), f(BOARD_B - BOARD_T - 4)))
    body.append("</g>")
    # nut
    body.append('<rect x="%s" y="%s" width="3" height="%s" fill="#000000" fill-opacity="0.5" '
                'filter="url(#sblur)"/>' % (f(NUT_X + 2.5), f(BOARD_T), f(BOARD_B - BOARD_T)))
    body.append('<rect x="%s" y="%s" width="7" height="%s" rx="1.5" fill="url(#nut)"/>'
                % (f(NUT_X - 3.5), f(BOARD_T - 1), f(BOARD_B - BOARD_T + 2)))
    # strings
    for i, y in enumerate(NECK_STRINGS):
        g = NECK_GAUGE[i]
        body.append('<path d="M3 %s H1024" stroke="#000000" stroke-opacity="0.5" stroke-width="%s" '
                    'filter="url(#sblur)"/>' % (f(y + 2.2), f(g)))
        body.append('<path d="M3 %s H1024" stroke="url(#s%d)" stroke-width="%s"/>' % (f(y), i, f(g)))
        body.append('<path d="M3 %s H1024" stroke="#ffffff" stroke-opacity="%s" stroke-width="0.5"/>'
                    % (f(y - g * 0.18), f(pal["string_hi"])))
    # string posts at the headstock end
    for y in NECK_STRINGS:
        body.append('<circle cx="5" cy="%s" r="2.1" fill="%s"/>'
                    % (f(y), "#cfd2d6" if kind == "lit" else "#7d8085"))
    if pal["veil"]:
        defs.append('<clipPath id="neckshape"><path d="M%s 3 H7 Q1 3 1 9 V134 Q1 140 7 140 H%s Z"/>'
                    '<rect x="%s" y="%s" width="%s" height="%s" rx="3"/>'
                    '<rect x="%s" y="%s" width="7" height="%s" rx="1.5"/></clipPath>'
                    % (f(NUT_X + 1), f(NUT_X + 1), f(NUT_X), f(BOARD_T), f(BOARD_R - NUT_X),
                       f(BOARD_B - BOARD_T), f(NUT_X - 3.5), f(BOARD_T - 1), f(BOARD_B - BOARD_T + 2)))
        body.append('<rect x="0" y="0" width="1024" height="143" fill="#0c0806" fill-opacity="%s" '
                    'clip-path="url(#neckshape)"/>' % f(pal["veil"]))
    return defs, body


def neckmask():
    defs = [blur_filter("edge", 1.2)]
    body = ['<rect x="0" y="0" width="1024" height="143" fill="#000000"/>',
            '<rect x="483" y="4" width="58" height="135" rx="9" fill="#ffffff" filter="url(#edge)"/>']
    return defs, body


# --------------------------------------------------------------------- fretboard

BOARD_W, BOARD_H = 947, 359
BOARD_WIRES = [12, 152, 291, 425, 551, 680, 812, 935]
COLUMNS_RIGHT = [78.5, 223.5, 360.5, 488.5, 611.5, 743.5, 868.5]
COLUMNS_LEFT = [86.5, 221.5, 358.5, 491.5, 611.5, 756.5, 876.5]
STRING_ROWS = {
    6: [6.5, 70.5, 139.5, 214.5, 281.5, 348.5],
    5: [1.5, 77.5, 171.5, 266.5, 347.5],
    4: [6.5, 129.5, 237.5, 344.5],
}
STRING_GAUGE = {
    6: [2.8, 3.0, 3.2, 3.4, 3.6, 3.8],
    5: [3.4, 3.6, 3.8, 4.0, 4.2],
    4: [3.2, 3.4, 3.6, 3.8],
}

BOARD_WOOD = [(0, "#2b180f"), (0.08, "#3c2316"), (0.5, "#4a2c1c"), (0.92, "#3a2115"), (1, "#27150d")]
STRING_METAL = [(0, "#45474b"), (0.3, "#c9ccd1"), (0.45, "#ffffff"), (0.62, "#b0b4ba"), (1, "#3e4044")]
FRET_METAL = [(0, "#5c5f65"), (0.3, "#c9ccd2"), (0.48, "#ffffff"), (0.66, "#b9bdc3"), (1, "#55585d")]


def strings_board(count):
    rows = STRING_ROWS[count]
    gauge = STRING_GAUGE[count]
    defs, body = [], []
    defs.append(lin("wood", 0, 0, 0, BOARD_H, BOARD_WOOD, user=True))
    defs.append(lin("light", 0, 0, 0, BOARD_H,
                    [(0, "#ffffff", 0.07), (0.5, "#ffffff", 0.0), (1, "#000000", 0.18)], user=True))
    defs.append(lin("edge", 0, 0, 1, 0,
                    [(0, "#000000", 0.35), (0.03, "#000000", 0.0), (0.97, "#000000", 0.0),
                     (1, "#000000", 0.35)]))
    defs.append(lin("fret", 0, 0, 1, 0, FRET_METAL))
    defs.append(blur_filter("sblur", 1.3))
    defs.append('<clipPath id="board"><rect x="0" y="0" width="%d" height="%d" rx="7"/></clipPath>'
                % (BOARD_W, BOARD_H))
    for i, y in enumerate(rows):
        g = gauge[i]
        defs.append(lin("s%d" % i, 0, y - g / 2, 0, y + g / 2, STRING_METAL, user=True))
    body.append('<g clip-path="url(#board)">')
    body.append('  <rect x="0" y="0" width="%d" height="%d" fill="url(#wood)"/>' % (BOARD_W, BOARD_H))
    rng = random.Random(100 + count)
    for g in grain(rng, 0, 0, BOARD_W, BOARD_H, 260, 900, "#0d0604", "#d9aa80"):
        body.append("  " + g)
    body.append('  <rect x="0" y="0" width="%d" height="%d" fill="url(#light)"/>' % (BOARD_W, BOARD_H))
    body.append('  <rect x="0" y="0" width="%d" height="%d" fill="url(#edge)"/>' % (BOARD_W, BOARD_H))
    # fret wires, shadow falling to the right
    for x in BOARD_WIRES:
        body.append('  <rect x="%s" y="-4" width="5" height="%d" fill="#000000" fill-opacity="0.5" '
                    'filter="url(#sblur)"/>' % (f(x), BOARD_H + 8))
        body.append('  <rect x="%s" y="-2" width="7" height="%d" fill="url(#fret)"/>' % (f(x - 3.5), BOARD_H + 4))
    # strings, each with its shadow on the wood
    for i, y in enumerate(rows):
        g = gauge[i]
        body.append('  <path d="M0 %s H%d" stroke="#000000" stroke-opacity="0.55" stroke-width="%s" '
                    'filter="url(#sblur)"/>' % (f(y + 3.5), BOARD_W, f(g)))
        body.append('  <path d="M0 %s H%d" stroke="url(#s%d)" stroke-width="%s"/>' % (f(y), BOARD_W, i, f(g)))
    body.append("</g>")
    body.append('<rect x="0.5" y="0.5" width="%d" height="%d" rx="6.5" fill="none" stroke="#1a0e08" '
                'stroke-opacity="0.6"/>' % (BOARD_W - 1, BOARD_H - 1))
    return defs, body


# --------------------------------------------------------------------- string names

# Ink boxes of the Comfortaa Bold lower-case letters at 100 px, relative to the
# text origin: (left, top, width, height), measured once with rsvg-convert.
LETTER_INK = {
    "e": (6, -56, 53, 57), "b": (9, -79, 56, 80), "g": (6, -56, 56, 79),
    "d": (6, -79, 56, 80), "a": (6, -56, 56, 57), "c": (6, -56, 48, 57),
}


def badge_defs(p):
    return [
        lin(p + "body", 0, 0, 0, 1, [(0, "#4b515b"), (0.48, "#30353d"), (0.52, "#292d34"), (1, "#17191d")]),
        lin(p + "gloss", 0, 0, 0, 1, [(0, "#ffffff", 0.22), (1, "#ffffff", 0.03)]),
        shadow_filter(p + "sh", 1.1, 1.3, 0.35),
    ]


def letter(ch):
    defs = badge_defs("")
    size = 33.0
    k = size / 100.0
    left, top, w, h = LETTER_INK[ch]
    x = 25 - (left + w / 2) * k
    y = 24 - (top + h / 2) * k
    body = [
        '<rect x="4" y="3" width="42" height="42" rx="11" fill="url(#body)" filter="url(#sh)"/>',
        '<path d="M4 24 V14 Q4 3 15 3 H35 Q46 3 46 14 V24 Z" fill="url(#gloss)"/>',
        '<rect x="4.5" y="3.5" width="41" height="41" rx="10.5" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.16"/>',
        '<text x="%s" y="%s" font-family="Comfortaa" font-weight="bold" font-size="%s" '
        'fill="#ffffff">%s</text>' % (f(x), f(y), f(size), ch),
    ]
    return defs, body


# --------------------------------------------------------------------- note marks

MARKS = {
    #          light      mid        dark       rim
    "note":   ("#5b97f5", "#1f5fd2", "#0c3688", "#082a6c"),
    "blues":  ("#9b6cf0", "#5c31c4", "#351784", "#260f63"),
    "octave": ("#2f9c84", "#0f6b58", "#07483b", "#04362c"),
    "root":   ("#b8283c", "#7e0c20", "#4a0412", "#2e020a"),
}
OCTAVE_FRAME = ("#dcfdf2", "#9eeed6")   # the light mint frame around the dark octave centre
ROOT_RING = "#ffd04d"                   # the gold ring of the dark root disc


def diamond_path(cx, cy, half, r):
    """A square standing on its corner, corners rounded with radius r, whose
    points reach `half` from the centre."""
    a = half - r           # distance from the centre to each corner's arc centre
    s = r / math.sqrt(2)
    d = ""
    # arc centres on the four axes: top, right, bottom, left
    cs = [(cx, cy - a), (cx + a, cy), (cx, cy + a), (cx - a, cy)]
    # for each corner: tangent point entering and leaving (clockwise)
    enter = [(-s, -s), (s, -s), (s, s), (-s, s)]
    leave = [(s, -s), (s, s), (-s, s), (-s, -s)]
    for i, (ax, ay) in enumerate(cs):
        ex, ey = ax + enter[i][0], ay + enter[i][1]
        lx, ly = ax + leave[i][0], ay + leave[i][1]
        d += ("M" if i == 0 else "L") + "%s %s" % (f(ex), f(ey))
        d += " A%s %s 0 0 1 %s %s " % (f(r), f(r), f(lx), f(ly))
    return d + "Z"


def mark(kind, p=""):
    light, mid, dark, rim = MARKS[kind]
    cx = cy = 25.5
    defs = [
        rad(p + "fill", 19.5, 15.5, 30, [(0, light), (0.5, mid), (1, dark)], user=True, fx=19, fy=13),
        lin(p + "gloss", 0, 3, 0, 24, [(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)], user=True),
        shadow_filter(p + "sh", 1.2, 1.5, 0.45),
    ]
    if kind == "blues":
        shape = diamond_path(cx, cy, 25.0, 6.5)
        defs.append('<clipPath id="%sclip"><path d="%s"/></clipPath>' % (p, shape))
        body = [
            '<path d="%s" fill="url(#%sfill)" filter="url(#%ssh)"/>' % (shape, p, p),
            '<path d="%s" fill="none" stroke="%s" stroke-width="1.2"/>' % (shape, rim),
            '<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="1.4" '
            'transform="translate(25.5 25.5) scale(0.86) translate(-25.5 -25.5)"/>' % shape,
            '<ellipse cx="25.5" cy="12.5" rx="12" ry="9" fill="url(#%sgloss)" clip-path="url(#%sclip)"/>'
            % (p, p),
        ]
        return defs, body
    if kind == "octave":
        # A light frame with a dark centre: light in greyscale, square in
        # outline, and dark where the white interval label sits.
        defs.append(lin(p + "frame", 0, 2, 0, 49, [(0, OCTAVE_FRAME[0]), (1, OCTAVE_FRAME[1])], user=True))
        body = [
            '<rect x="2.5" y="2.5" width="46" height="46" rx="11" fill="url(#%sframe)" filter="url(#%ssh)"/>'
            % (p, p),
            '<rect x="3.2" y="3.2" width="44.6" height="44.6" rx="10.4" fill="none" stroke="%s" '
            'stroke-width="1.4"/>' % rim,
            '<rect x="11" y="11" width="29" height="29" rx="5.5" fill="url(#%sfill)" stroke="%s" '
            'stroke-width="1.3"/>' % (p, rim),
            '<path d="M8.5 6.6 H42.5" stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.4" '
            'stroke-linecap="round"/>',
        ]
        return defs, body
    r = 22.5
    defs.append('<clipPath id="%sclip"><circle cx="25.5" cy="25.5" r="%s"/></clipPath>' % (p, f(r)))
    body = [
        '<circle cx="25.5" cy="25.5" r="%s" fill="url(#%sfill)" filter="url(#%ssh)"/>' % (f(r), p, p),
        '<circle cx="25.5" cy="25.5" r="%s" fill="none" stroke="%s" stroke-width="1.2"/>' % (f(r - 0.6), rim),
    ]
    if kind == "root":
        # Dark all over but for one bold gold ring: dark in greyscale, round.
        body.append('<circle cx="25.5" cy="25.5" r="19.5" fill="none" stroke="%s" stroke-width="2.8"/>'
                    % ROOT_RING)
        body.append('<ellipse cx="25.5" cy="11" rx="12" ry="6.5" fill="url(#%sgloss)" opacity="0.6"/>' % p)
        return defs, body
    body.append('<ellipse cx="25.5" cy="12" rx="15.5" ry="9" fill="url(#%sgloss)" clip-path="url(#%sclip)"/>'
                % (p, p))
    return defs, body


def target():
    c = 82.0
    defs = [blur_filter("glow", 2.6),
            lin("arc", 0, 0, 0, 1, [(0, "#ff7a3a"), (1, "#e8281a")])]

    def arc(r, a0, a1):
        x0, y0 = c + r * math.cos(math.radians(a0)), c + r * math.sin(math.radians(a0))
        x1, y1 = c + r * math.cos(math.radians(a1)), c + r * math.sin(math.radians(a1))
        return "M%s %s A%s %s 0 0 1 %s %s" % (f(x0), f(y0), f(r), f(r), f(x1), f(y1))

    arcs = " ".join(arc(66, a - 27, a + 27) for a in (45, 135, 225, 315))
    ticks = []
    for a in (0, 90, 180, 270):
        t = math.radians(a)
        ux, uy = math.cos(t), math.sin(t)
        vx, vy = -uy, ux
        tip = (c + 47 * ux, c + 47 * uy)
        b1 = (c + 58 * ux + 5.5 * vx, c + 58 * uy + 5.5 * vy)
        b2 = (c + 58 * ux - 5.5 * vx, c + 58 * uy - 5.5 * vy)
        ticks.append("M%s %s L%s %s L%s %s Z" % (f(tip[0]), f(tip[1]), f(b1[0]), f(b1[1]), f(b2[0]), f(b2[1])))
    ticks = " ".join(ticks)
    body = [
        '<g opacity="0.85">',
        '  <path d="%s" fill="none" stroke="#ff5a1f" stroke-opacity="0.45" stroke-width="9" '
        'stroke-linecap="round" filter="url(#glow)"/>' % arcs,
        '  <circle cx="82" cy="82" r="58" fill="none" stroke="#ff5326" stroke-opacity="0.7" stroke-width="2.5"/>',
        '  <path d="%s" fill="none" stroke="url(#arc)" stroke-width="7" stroke-linecap="round"/>' % arcs,
        '  <path d="%s" fill="none" stroke="#ffd2b0" stroke-opacity="0.7" stroke-width="1.6" '
        'stroke-linecap="round" transform="translate(0 -1.2)"/>' % arcs,
        '  <path d="%s" fill="#ff4a1f" stroke="#ff4a1f" stroke-width="2" stroke-linejoin="round"/>' % ticks,
        '</g>',
    ]
    return defs, body


# --------------------------------------------------------------------- legend

LEGEND = [("root", "Root", 60), ("octave", "Octave", 95), ("blues", "Blues note", 142),
          ("note", "Scale note", 142)]   # ink widths at 26 px, measured with rsvg-convert


def noteinfo():
    w, h = 914, 76
    defs = [
        lin("panel", 0, 0, 0, 1, [(0, "#fbfbfc"), (1, "#eceef2")]),
        lin("edge", 0, 0, 0, 1, [(0, "#d9dce2"), (1, "#c5c9d1")]),
    ]
    body = [
        '<rect x="1" y="1" width="%d" height="%d" rx="16" fill="url(#panel)" stroke="url(#edge)" '
        'stroke-width="1.5"/>' % (w - 2, h - 3),
        '<path d="M17 2.6 H%d" stroke="#ffffff" stroke-width="1.2"/>' % (w - 17),
    ]
    size, gap, text_gap = 46.0, 12.0, 12.0
    widths = [size + text_gap + tw for _, _, tw in LEGEND]
    free = w - sum(widths)
    side = free / 5.0 * 0.85
    between = (free - 2 * side) / 3.0
    x = side
    for (kind, label, tw), iw in zip(LEGEND, widths):
        p = kind[:2] + "_"
        d, b = mark(kind, p)
        defs.extend(d)
        k = size / 51.0
        body.append('<g transform="translate(%s %s) scale(%s)">' % (f(x), f(h / 2 - 1 - size / 2), f(k)))
        body.extend("  " + e for e in b)
        body.append("</g>")
        body.append('<text x="%s" y="%s" font-family="Comfortaa" font-weight="bold" font-size="26" '
                    'fill="#3b4048">%s</text>' % (f(x + size + text_gap - 2), f(h / 2 - 1 + 10.5), label))
        x += iw + between
    return defs, body


# --------------------------------------------------------------------- bar buttons

def icon_defs(y0, y1):
    return [
        lin("metal", 0, y0, 0, y1, [(0, "#ffffff"), (0.5, "#e9ecf0"), (1, "#b4bac4")], user=True),
        icon_shadow_filter("sh"),
    ]


def home():
    defs = icon_defs(6, 34)
    body = [
        '<g filter="url(#sh)">',
        '  <rect x="25.5" y="8" width="4.2" height="9" rx="0.8" fill="url(#metal)"/>',
        '  <path d="M10.5 19.5 L20 11.4 L29.5 19.5 V32.6 Q29.5 34 28.1 34 H23.4 V25.8 Q23.4 25 22.6 25 '
        'H17.4 Q16.6 25 16.6 25.8 V34 H11.9 Q10.5 34 10.5 32.6 Z" fill="url(#metal)"/>',
        '  <path d="M5.6 19.6 L20 7.2 L34.4 19.6" fill="none" stroke="url(#metal)" stroke-width="4.2" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
        '</g>',
    ]
    return defs, body


def arrow(direction):
    defs = icon_defs(12, 35)
    pts = [(13.5, 23.5), (31.5, 12.6), (31.5, 34.4)]
    if direction > 0:
        pts = [(48 - x, y) for x, y in pts]
    d = "M%s %s L%s %s L%s %s Z" % tuple(f(v) for p in pts for v in p)
    body = ['<path d="%s" fill="url(#metal)" stroke="url(#metal)" stroke-width="4" '
            'stroke-linejoin="round" filter="url(#sh)"/>' % d]
    return defs, body


def restart():
    defs = icon_defs(10, 32)
    body = [
        '<g filter="url(#sh)">',
        '  <rect x="10" y="10.5" width="4.6" height="21" rx="1.6" fill="url(#metal)"/>',
        '  <path d="M18.6 21 L32.6 12.4 L32.6 29.6 Z" fill="url(#metal)" stroke="url(#metal)" '
        'stroke-width="3.6" stroke-linejoin="round"/>',
        '</g>',
    ]
    return defs, body


def play():
    defs = icon_defs(10, 38)
    body = ['<path d="M16 11.5 L36.5 24 L16 36.5 Z" fill="url(#metal)" stroke="url(#metal)" stroke-width="4" '
            'stroke-linejoin="round" filter="url(#sh)"/>']
    return defs, body


def stop():
    defs = icon_defs(12, 36)
    body = ['<rect x="13" y="13" width="22" height="22" rx="3" fill="url(#metal)" filter="url(#sh)"/>']
    return defs, body


def halo():
    """The warm glow behind a note while it sounds: soft inside, a bright rim."""
    c = 37.5
    defs = [rad("glow", c, c, 37.5, [(0, "#fff2b8", 0.0), (0.55, "#ffd35c", 0.25), (0.72, "#ffc02e", 0.85),
                                       (0.84, "#ffb000", 0.55), (1, "#ff9d00", 0.0)], user=True)]
    body = ['<circle cx="%s" cy="%s" r="37.5" fill="url(#glow)"/>' % (f(c), f(c))]
    return defs, body


def ring_halo(gid, inner, mid, rim):
    """A glow around a note mark: clear where the mark sits, a coloured ring outside it."""
    c = 37.5
    defs = [rad(gid, c, c, 37.5, [(0, inner, 0.0), (0.62, inner, 0.0), (0.68, mid, 0.95), (0.8, rim, 0.8),
                                   (1, rim, 0.0)], user=True)]
    body = ['<circle cx="%s" cy="%s" r="37.5" fill="url(#%s)"/>' % (f(c), f(c), gid)]
    return defs, body


def wrong_mark():
    """A wrong note: a red disc with a white cross, the size of a note mark."""
    defs = [rad("wfill", 19.5, 15.5, 30, [(0, "#ff8a80"), (0.5, "#e53935"), (1, "#8e1512")], user=True, fx=19, fy=13),
            shadow_filter("wsh", 1.2, 1.5, 0.45)]
    body = ['<circle cx="25.5" cy="25.5" r="22.5" fill="url(#wfill)" filter="url(#wsh)"/>',
            '<circle cx="25.5" cy="25.5" r="21.9" fill="none" stroke="#5c0b09" stroke-width="1.2"/>',
            '<path d="M17.5 17.5 L33.5 33.5 M33.5 17.5 L17.5 33.5" stroke="#ffffff" stroke-width="4.2" '
            'stroke-linecap="round"/>']
    return defs, body


def microphone(on):
    """The listen button: a microphone; while listening, with sound waves in red."""
    defs = icon_defs(8, 40)
    wave = "#ff6b5e" if on else "url(#metal)"
    body = ['<g filter="url(#sh)">',
            '  <rect x="18.5" y="7" width="11" height="20" rx="5.5" fill="%s"/>' % ("#ff6b5e" if on else "url(#metal)"),
            '  <path d="M13.5 21.5 Q13.5 32 24 32 Q34.5 32 34.5 21.5" fill="none" stroke="url(#metal)" '
            'stroke-width="3.2" stroke-linecap="round"/>',
            '  <path d="M24 32 V39 M17.5 40.5 H30.5" fill="none" stroke="url(#metal)" stroke-width="3.2" '
            'stroke-linecap="round"/>']
    if on:
        body += ['  <path d="M8.5 12 Q5.5 17 8.5 22 M39.5 12 Q42.5 17 39.5 22" fill="none" stroke="%s" '
                 'stroke-width="2.6" stroke-linecap="round"/>' % wave]
    body.append('</g>')
    return defs, body


def loop():
    cx, cy, r = 22.5, 24.0, 12.6
    defs = icon_defs(cy - r - 4, cy + r + 4)
    parts = []
    for start in (205.0, 25.0):
        a0, a1 = start, start + 118.0
        x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
        x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
        parts.append('<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="url(#metal)" '
                     'stroke-width="4.2" stroke-linecap="round"/>'
                     % (f(x0), f(y0), f(r), f(r), f(x1), f(y1)))
        # arrow head at the clockwise end
        t = math.radians(a1 + 4)
        ex, ey = cx + r * math.cos(t), cy + r * math.sin(t)
        tx, ty = -math.sin(t), math.cos(t)          # clockwise tangent
        nx, ny = math.cos(t), math.sin(t)           # outward normal
        tip = (ex + 7.5 * tx, ey + 7.5 * ty)
        o = (ex + 6.2 * nx, ey + 6.2 * ny)
        i = (ex - 6.2 * nx, ey - 6.2 * ny)
        parts.append('<path d="M%s %s L%s %s L%s %s Z" fill="url(#metal)" stroke="url(#metal)" '
                     'stroke-width="1.6" stroke-linejoin="round"/>'
                     % (f(tip[0]), f(tip[1]), f(o[0]), f(o[1]), f(i[0]), f(i[1])))
    body = ['<g filter="url(#sh)">'] + ["  " + p for p in parts] + ["</g>"]
    return defs, body


def gear():
    cx, cy = 25.0, 24.0
    r_out, r_in, hole, teeth = 19.0, 14.6, 6.2, 8
    defs = icon_defs(cy - r_out, cy + r_out)
    pts = []
    for k in range(teeth):
        a = k * 360.0 / teeth - 90
        for ang, rr in ((a - 15, r_in), (a - 9, r_out), (a + 9, r_out), (a + 15, r_in)):
            t = math.radians(ang)
            pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for k in range(teeth):
        q = pts[4 * k:4 * k + 4]
        if k:
            d += " A%s %s 0 0 1 %s %s" % (f(r_in), f(r_in), f(q[0][0]), f(q[0][1]))
        d += " L%s %s L%s %s L%s %s" % (f(q[1][0]), f(q[1][1]), f(q[2][0]), f(q[2][1]), f(q[3][0]), f(q[3][1]))
    d += " A%s %s 0 0 1 %s %s Z" % (f(r_in), f(r_in), f(pts[0][0]), f(pts[0][1]))
    d += " M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        f(cx + hole), f(cy), f(hole), f(hole), f(cx - hole), f(cy), f(hole), f(hole), f(cx + hole), f(cy))
    body = [
        '<path d="%s" fill="url(#metal)" fill-rule="evenodd" stroke="url(#metal)" stroke-width="1.4" '
        'stroke-linejoin="round" filter="url(#sh)"/>' % d,
        '<circle cx="%s" cy="%s" r="10.6" fill="none" stroke="#7d848f" stroke-opacity="0.45" '
        'stroke-width="1"/>' % (f(cx), f(cy)),
    ]
    return defs, body


# --------------------------------------------------------------------- menu tile and list marks

# The menu's tiles (pickhelp, pickcopy): a dark glossy body, a light metal
# glyph in a ring and the caption below.
TILE_DEFS = [
    '<linearGradient id="tbody" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4b515b"/><stop offset="0.48" stop-color="#30353d"/><stop offset="0.52" stop-color="#292d34"/><stop offset="1" stop-color="#17191d"/></linearGradient>',
    '<linearGradient id="tgloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.2"/><stop offset="1" stop-color="#ffffff" stop-opacity="0.03"/></linearGradient>',
    '<linearGradient id="tamber" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffb24a" stop-opacity="0"/><stop offset="0.6" stop-color="#ffb24a" stop-opacity="0"/><stop offset="1" stop-color="#ffb24a" stop-opacity="0.22"/></linearGradient>',
    '<linearGradient id="metal" x1="0" y1="8" x2="0" y2="80" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#e9ecf0"/><stop offset="1" stop-color="#b4bac4"/></linearGradient>',
    '<linearGradient id="tmetal" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/><stop offset="0.55" stop-color="#eef0f3"/><stop offset="1" stop-color="#c3c8d0"/></linearGradient>',
    '<filter id="ish" x="-30%" y="-30%" width="160%" height="170%" color-interpolation-filters="sRGB"><feGaussianBlur in="SourceAlpha" stdDeviation="1.1" result="a"/><feOffset in="a" dy="1.4" result="b"/><feFlood flood-color="#000000" flood-opacity="0.75"/><feComposite in2="b" operator="in" result="s"/><feGaussianBlur in="SourceAlpha" stdDeviation="2.2" result="g"/><feFlood flood-color="#ffffff" flood-opacity="0.12"/><feComposite in2="g" operator="in" result="gl"/><feMerge><feMergeNode in="gl"/><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>',
    '<filter id="tsh" x="-25%" y="-25%" width="150%" height="160%" color-interpolation-filters="sRGB"><feGaussianBlur in="SourceAlpha" stdDeviation="1.6"/><feOffset dy="2.2" result="b"/><feFlood flood-color="#000000" flood-opacity="0.5"/><feComposite in2="b" operator="in"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>',
]


def progress_tile():
    body = [
        '<rect x="4" y="3" width="98" height="77" rx="16" fill="url(#tbody)" filter="url(#tsh)"/>',
        '<rect x="4" y="3" width="98" height="77" rx="16" fill="url(#tamber)"/>',
        '<path d="M4 39.19 V19 Q4 3 20 3 H86 Q102 3 102 19 V39.19 Z" fill="url(#tgloss)"/>',
        '<rect x="4.5" y="3.5" width="97" height="76" rx="15.5" fill="none" stroke="#ffffff" stroke-opacity="0.16"/>',
        '<g filter="url(#ish)">',
        '  <circle cx="53" cy="30" r="16.5" fill="none" stroke="url(#metal)" stroke-width="3.4"/>',
    ]
    for x, h in ((44.2, 7), (50.7, 12), (57.2, 17)):
        body.append('  <rect x="%s" y="%s" width="4.6" height="%s" rx="1" fill="url(#metal)"/>' % (f(x), f(38.5 - h), f(h)))
    body += [
        '</g>',
        '<text x="53" y="72.68" text-anchor="middle" font-family="Comfortaa" font-weight="bold" font-size="16.5" '
        'fill="url(#tmetal)" filter="url(#ish)">Progress</text>',
    ]
    return TILE_DEFS, body


def list_mark(kind):
    """A lesson row's mark, 24 by 24: never practised, practised, or every listen run clean."""
    defs = [shadow_filter("msh", 0.6, 0.6, 0.35)]
    if kind == "never":
        return defs, ['<circle cx="12" cy="12" r="8.6" fill="#ffffff" stroke="#aab1bc" stroke-width="2.2"/>']
    if kind == "practised":
        defs.append(lin("mp", 0, 0, 0, 1, [(0, "#ffc15a"), (1, "#e88a12")]))
        return defs, [
            '<circle cx="12" cy="12" r="9.2" fill="#ffffff" stroke="url(#mp)" stroke-width="2.2" filter="url(#msh)"/>',
            '<path d="M12 5.6 A6.4 6.4 0 0 1 12 18.4 Z" fill="url(#mp)"/>',
        ]
    defs.append(lin("mc", 0, 0, 0, 1, [(0, "#5fd36f"), (1, "#23a13c")]))
    return defs, [
        '<circle cx="12" cy="12" r="10.2" fill="url(#mc)" filter="url(#msh)"/>',
        '<path d="M7.1 12.4 L10.5 15.8 L17 8.6" fill="none" stroke="#ffffff" stroke-width="2.6" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    ]


# --------------------------------------------------------------------- main

def main():
    os.makedirs(OUT, exist_ok=True)
    d, b = neck("dim")
    write("neck", NECK_W, NECK_H, "The instrument neck from above, nut at the left, frets 1 to 24: the dim layer.", d, b)
    d, b = neck("lit")
    write("neckshaded", NECK_W, NECK_H, "The same neck, lit warm: shown through the moving window of neckmask.", d, b)
    d, b = neckmask()
    write("neckmask", NECK_W, NECK_H, "Luminance mask of the lit neck: one soft window centred at x 512.", d, b)
    for n in (4, 5, 6):
        d, b = strings_board(n)
        write("strings%d" % n, BOARD_W, BOARD_H, "Fretboard with %d strings and eight fret wires." % n, d, b)
    for ch in "ebgdac":
        d, b = letter(ch)
        write("letter_" + ch, 50, 50, "String name badge: %s." % ch, d, b)
    for kind, name, what in (("note", "note", "a scale note: plain blue disc"),
                             ("blues", "noteblues", "the blue note: purple diamond"),
                             ("octave", "noteoctive", "an octave of the root: mint square, dark centre"),
                             ("root", "noteroot", "the root: dark crimson disc with a gold ring")):
        d, b = mark(kind)
        write(name, 51, 51, "Note mark, " + what + ".", d, b)
    d, b = target()
    write("targetroot", 164, 164, "Spinning target ring around the root note.", d, b)
    d, b = halo()
    write("notelit", 75, 75, "Glow behind a note mark while its note sounds.", d, b)
    d, b = ring_halo("next", "#e0f7ff", "#7fe3ff", "#2bb8ff")
    write("notenext", 75, 75, "Glow around the note mark listen mode waits for.", d, b)
    d, b = ring_halo("heard", "#eaffea", "#7dff8a", "#1fbf3a")
    write("noteheard", 75, 75, "Green ring around a note mark heard right.", d, b)
    d, b = ring_halo("missed", "#f4f4f4", "#d4d8dc", "#8a939c")
    write("notemissed", 75, 75, "Grey ring around a note mark listen mode passed over.", d, b)
    d, b = wrong_mark()
    write("notewrong", 51, 51, "A wrong note heard: red mark where it is played.", d, b)
    d, b = noteinfo()
    write("noteinfo", 914, 76, "Legend of the four note marks.", d, b)
    for name, fn, size, what in (("home", home, (40, 40), "home"),
                                 ("butprev", lambda: arrow(-1), (48, 47), "previous"),
                                 ("butnext", lambda: arrow(1), (48, 47), "next"),
                                 ("butloop", loop, (45, 48), "loop"),
                                 ("butrestart", restart, (44, 42), "back to the start"),
                                 ("butset", gear, (50, 48), "settings"),
                                 ("butplay", play, (48, 48), "play the position"),
                                 ("butstop", stop, (48, 48), "stop playing"),
                                 ("butlisten", lambda: microphone(False), (48, 48), "listen to the player"),
                                 ("butlistening", lambda: microphone(True), (48, 48), "stop listening")):
        d, b = fn()
        write(name, size[0], size[1], "Bar button: %s, a light glyph for the dark bar." % what, d, b)
    d, b = progress_tile()
    write("pickprogress", 106, 85, "Progress button tile: a bar chart and the word Progress.", d, b)
    for kind, what in (("never", "never practised, an empty ring"),
                       ("practised", "practised, a half-filled amber ring"),
                       ("clean", "every listen-mode run without a wrong note, a green tick")):
        d, b = list_mark(kind)
        write("mark" + kind, 24, 24, "Lesson row mark: " + what + ".", d, b)


if __name__ == "__main__":
    main()
