#!/usr/bin/env python3
"""Writes the main menu artwork as SVG sources into assets/images/.

Run from anywhere:  python3 tools/artwork/make_menu_artwork.py
It shares the drawing helpers of make_artwork.py (the practice screen) so
both screens keep one look: dark charcoal tiles, rosewood, warm amber light,
silver glyphs, soft shadows and Comfortaa Bold lettering. Everything is
deterministic (fixed random seeds), so a re-run gives identical files.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True      # leave no cache beside the scripts
sys.path.insert(0, HERE)

from make_artwork import OUT, blur_filter, f, icon_shadow_filter, lin, rad, shadow_filter, write  # noqa: E402

AMBER = "#ffb24a"
SILVER = [(0, "#ffffff"), (0.5, "#e9ecf0"), (1, "#b4bac4")]
CHROME = [(0, "#6d7178"), (0.3, "#eef0f3"), (0.5, "#ffffff"), (0.72, "#b9bdc4"), (1, "#5d6168")]
ROSEWOOD = [(0, "#2b180f"), (0.5, "#4a2c1c"), (1, "#2b180f")]


def pt(x, y):
    return "%s %s" % (f(x), f(y))


def poly(points):
    return "M" + " L".join(pt(x, y) for x, y in points) + " Z"


def sym_path(cx, start, segs):
    """A closed outline symmetric about x = cx. start is (dx, y) on the axis at
    the top; segs are cubic pieces ((dx1, y1), (dx2, y2), (dx, y)) running down
    the right-hand side to the axis at the bottom. The left side mirrors them."""
    d = "M" + pt(cx + start[0], start[1])
    for c1, c2, p in segs:
        d += " C%s %s %s" % (pt(cx + c1[0], c1[1]), pt(cx + c2[0], c2[1]), pt(cx + p[0], p[1]))
    prev = [start] + [s[2] for s in segs]
    for i in range(len(segs) - 1, -1, -1):
        c1, c2, _ = segs[i]
        p = prev[i]
        d += " C%s %s %s" % (pt(cx - c2[0], c2[1]), pt(cx - c1[0], c1[1]), pt(cx - p[0], p[1]))
    return d + " Z"


def soft_shadow(id_, blur, dy, opacity):
    """Drop shadow that stays inside a tight bounding box."""
    return ('<filter id="%s" x="-15%%" y="-10%%" width="130%%" height="125%%" '
            'color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dy="%s" result="b"/>'
            '<feFlood flood-color="#000000" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>' % (id_, f(blur), f(dy), f(opacity)))


def glow_filter(id_, sd, colour, opacity):
    """A halo of the given colour around the shape, the shape on top."""
    return ('<filter id="%s" x="-40%%" y="-40%%" width="180%%" height="180%%" '
            'color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="g"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="g" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>' % (id_, f(sd), colour, f(opacity)))


def text(x, y, size, s, fill, extra=""):
    return ('<text x="%s" y="%s" font-family="Comfortaa" font-weight="bold" font-size="%s" '
            'fill="%s"%s>%s</text>' % (f(x), f(y), f(size), fill, extra, s))


# Ink boxes of Comfortaa Bold strings at 100 px, relative to the text origin:
# (left, top, width, height), measured once with rsvg-convert.
INK = {
    "Select an instrument": (5, -79, 1078, 80),
    "Videos": (2, -79, 351, 80),
    "Help": (10, -79, 234, 103),
    "Copyright": (6, -80, 508, 104),
}


def centred_text(cx, cy, size, s, fill, extra="", caps_only=True):
    """Text whose cap height (or full ink box) is centred on (cx, cy)."""
    left, top, w, h = INK[s]
    k = size / 100.0
    ih = 79 if caps_only else h
    x = cx - (left + w / 2.0) * k
    y = cy - (top + ih / 2.0) * k
    return text(x, y, size, s, fill, extra)


# --------------------------------------------------------------------- background

BG_W, BG_H = 1024, 770
FLOOR_Y = 586.0
VP = (512.0, 150.0)          # vanishing point of the floor boards


def background():
    w, h = BG_W, BG_H
    defs = [
        lin("wall", 0, 0, 0, FLOOR_Y, [(0, "#0e0a09"), (0.35, "#1c1310"), (0.75, "#2e1e16"),
                                       (1, "#3a271b")], user=True),
        # faint velvet folds of a backdrop curtain: two periods, so they never look ruled
        '<linearGradient id="folds" x1="0" y1="0" x2="92" y2="0" gradientUnits="userSpaceOnUse" '
        'spreadMethod="repeat">'
        '<stop offset="0" stop-color="#000000" stop-opacity="0.24"/>'
        '<stop offset="0.35" stop-color="#ff9a5a" stop-opacity="0.03"/>'
        '<stop offset="0.55" stop-color="#ffb27a" stop-opacity="0.06"/>'
        '<stop offset="0.8" stop-color="#000000" stop-opacity="0.08"/>'
        '<stop offset="1" stop-color="#000000" stop-opacity="0.24"/></linearGradient>',
        '<linearGradient id="folds2" x1="17" y1="0" x2="56" y2="0" gradientUnits="userSpaceOnUse" '
        'spreadMethod="reflect">'
        '<stop offset="0" stop-color="#000000" stop-opacity="0.10"/>'
        '<stop offset="1" stop-color="#ffc08a" stop-opacity="0.03"/></linearGradient>',
        lin("foldfade", 0, 0, 0, FLOOR_Y, [(0, "#ffffff", 0.55), (0.6, "#ffffff", 1), (1, "#ffffff", 0.8)],
            user=True),
        '<mask id="foldmask"><rect x="0" y="0" width="%d" height="%s" fill="url(#foldfade)"/></mask>'
        % (w, f(FLOOR_Y)),
        rad("spot", 512, 300, 470, [(0, AMBER, 0.30), (0.35, "#ff9a3c", 0.15), (0.7, "#ff8a30", 0.04),
                                    (1, "#ff8a30", 0)], user=True),
        rad("crown", 512, -40, 330, [(0, "#fff0d0", 0.30), (0.5, "#ffc98a", 0.08), (1, "#ffc98a", 0)],
            user=True),
        lin("beam", 0, 0, 0, FLOOR_Y + 80, [(0, "#ffe2b0", 0.20), (0.6, "#ffc070", 0.06),
                                            (1, "#ffb050", 0.0)], user=True),
        lin("floor", 0, FLOOR_Y, 0, h, [(0, "#2c1910"), (0.25, "#4a2b1b"), (0.7, "#5c3521"),
                                       (1, "#3f2416")], user=True),
        rad("pool", 512, FLOOR_Y + 70, 420, [(0, AMBER, 0.34), (0.45, "#ff9a3c", 0.12), (1, "#ff9a3c", 0)],
            user=True),
        lin("floorfade", 0, FLOOR_Y, 0, h, [(0, "#000000", 0.55), (0.3, "#000000", 0.1),
                                           (0.85, "#000000", 0.0), (1, "#000000", 0.25)], user=True),
        rad("vignette", 512, 400, 700, [(0, "#000000", 0), (0.55, "#000000", 0.0), (0.85, "#000000", 0.35),
                                       (1, "#000000", 0.6)], user=True),
        lin("skirt", 0, FLOOR_Y - 10, 0, FLOOR_Y + 1, [(0, "#1a100b"), (0.5, "#2a1a12"), (1, "#120a06")],
            user=True),
        '<filter id="beamblur" x="-50%" y="-80%" width="200%" height="260%"><feGaussianBlur stdDeviation="18"/>'
        '</filter>',
        blur_filter("moteblur", 1.2),
        '<filter id="grainblur" x="0" y="0" width="100%" height="100%"><feGaussianBlur stdDeviation="0.6"/>'
        '</filter>',
        '<clipPath id="floorclip"><rect x="0" y="%s" width="%d" height="%s"/></clipPath>'
        % (f(FLOOR_Y), w, f(h - FLOOR_Y)),
    ]
    body = [
        '<rect x="0" y="0" width="%d" height="%d" fill="url(#wall)"/>' % (w, h),
        '<rect x="0" y="0" width="%d" height="%s" fill="url(#folds)" mask="url(#foldmask)"/>'
        % (w, f(FLOOR_Y)),
        '<rect x="0" y="0" width="%d" height="%s" fill="url(#folds2)" mask="url(#foldmask)"/>'
        % (w, f(FLOOR_Y)),
        '<rect x="0" y="0" width="%d" height="%s" fill="url(#spot)"/>' % (w, f(FLOOR_Y + 60)),
        '<rect x="0" y="0" width="%d" height="%s" fill="url(#crown)"/>' % (w, f(FLOOR_Y)),
    ]
    # three soft beams of light from the rig above
    for top, spread, op in ((512, 300, 1.0), (250, 190, 0.55), (774, 190, 0.55)):
        bx = top + (top - 512) * 0.5
        body.append('<path d="%s" fill="url(#beam)" opacity="%s" filter="url(#beamblur)"/>'
                    % (poly([(top - 40, -20), (top + 40, -20), (bx + spread, FLOOR_Y + 40),
                             (bx - spread, FLOOR_Y + 40)]), f(op)))
    # the rig's lamps peeking in at the top edge
    for x, r, op in ((512, 70, 0.55), (250, 46, 0.3), (774, 46, 0.3)):
        body.append('<ellipse cx="%s" cy="-8" rx="%s" ry="%s" fill="#fff2d6" fill-opacity="%s" '
                    'filter="url(#beamblur)"/>' % (f(x), f(r), f(r * 0.45), f(op)))
    # dust motes drifting in the light
    rng = random.Random(7)
    motes = []
    for _ in range(46):
        y = rng.uniform(40, FLOOR_Y - 40)
        t = y / FLOOR_Y
        x = 512 + rng.uniform(-1, 1) * (60 + 250 * t)
        motes.append('<circle cx="%s" cy="%s" r="%s" fill="#ffe6bf" fill-opacity="%s"/>'
                     % (f(x), f(y), f(rng.uniform(0.8, 2.2)), f(rng.uniform(0.10, 0.32))))
    body.append('<g filter="url(#moteblur)">')
    body.extend("  " + m for m in motes)
    body.append('</g>')
    # floor: warm boards running away from us
    body.append('<g clip-path="url(#floorclip)">')
    body.append('  <rect x="0" y="%s" width="%d" height="%s" fill="url(#floor)"/>'
                % (f(FLOOR_Y), w, f(h - FLOOR_Y)))
    span = h - VP[1]
    k_top = (FLOOR_Y - VP[1]) / span
    board = 96.0
    edges = []
    xb = 512 - board * 14.5
    while xb < 512 + board * 15:
        edges.append(xb)
        xb += board
    rng = random.Random(5)
    shades = []
    for i in range(len(edges) - 1):
        a, b = edges[i], edges[i + 1]
        quad = [(VP[0] + (a - VP[0]) * k_top, FLOOR_Y), (VP[0] + (b - VP[0]) * k_top, FLOOR_Y), (b, h), (a, h)]
        tone = rng.choice(("#000000", "#000000", "#ffcf9a"))
        op = rng.uniform(0.03, 0.10) if tone == "#000000" else rng.uniform(0.02, 0.05)
        shades.append('  <path d="%s" fill="%s" fill-opacity="%s"/>' % (poly(quad), tone, f(op)))
    body.extend(shades)
    # grain streaks running along each board, towards the vanishing point
    rng = random.Random(31)
    dark, light = [], []
    for i in range(len(edges) - 1):
        for _ in range(7):
            u = rng.uniform(0.08, 0.92)
            xb = edges[i] + u * board
            y0 = FLOOR_Y + (h - FLOOR_Y) * rng.random() ** 1.6
            y1 = min(h, y0 + rng.uniform(30, 160))
            k0, k1 = (y0 - VP[1]) / span, (y1 - VP[1]) / span
            seg = "M%s L%s" % (pt(VP[0] + (xb - VP[0]) * k0, y0), pt(VP[0] + (xb - VP[0]) * k1, y1))
            (dark if rng.random() < 0.75 else light).append(seg)
    body.append('  <path d="%s" stroke="#140904" stroke-opacity="0.22" stroke-width="1.1" '
                'stroke-linecap="round" filter="url(#grainblur)"/>' % " ".join(dark))
    body.append('  <path d="%s" stroke="#ffd2a0" stroke-opacity="0.06" stroke-width="1" '
                'stroke-linecap="round"/>' % " ".join(light))
    seams = []
    for xb in edges:
        seams.append("M%s L%s" % (pt(VP[0] + (xb - VP[0]) * k_top, FLOOR_Y), pt(xb, h)))
    body.append('  <path d="%s" stroke="#0c0604" stroke-opacity="0.55" stroke-width="1.2"/>' % " ".join(seams))
    body.append('  <path d="%s" stroke="#ffd9a8" stroke-opacity="0.07" stroke-width="0.8" '
                'transform="translate(1.2 0)"/>' % " ".join(seams))
    # butt joints, staggered board by board
    joints = []
    for i in range(len(edges) - 1):
        for _ in range(1 + (i % 2)):
            y = FLOOR_Y + 8 + (h - FLOOR_Y - 8) * rng.random() ** 1.3
            k = (y - VP[1]) / span
            xa = VP[0] + (edges[i] - VP[0]) * k
            xc = VP[0] + (edges[i + 1] - VP[0]) * k
            joints.append("M%s L%s" % (pt(xa, y), pt(xc, y)))
    body.append('  <path d="%s" stroke="#0c0604" stroke-opacity="0.3" stroke-width="0.9"/>' % " ".join(joints))
    body.append('  <rect x="0" y="%s" width="%d" height="%s" fill="url(#pool)"/>'
                % (f(FLOOR_Y), w, f(h - FLOOR_Y)))
    body.append('  <rect x="0" y="%s" width="%d" height="%s" fill="url(#floorfade)"/>'
                % (f(FLOOR_Y), w, f(h - FLOOR_Y)))
    body.append('</g>')
    # skirting where the backdrop meets the floor
    body.append('<rect x="0" y="%s" width="%d" height="11" fill="url(#skirt)"/>' % (f(FLOOR_Y - 10), w))
    body.append('<rect x="0" y="%s" width="%d" height="1" fill="#ffcf96" fill-opacity="0.16"/>'
                % (f(FLOOR_Y - 10), w))
    body.append('<rect x="0" y="%s" width="%d" height="1" fill="#ffcf96" fill-opacity="0.10"/>'
                % (f(FLOOR_Y + 1), w))
    body.append('<rect x="0" y="0" width="%d" height="%d" fill="url(#vignette)"/>' % (w, h))
    return defs, body


# --------------------------------------------------------------------- instruments

def fret_positions(y_nut, y_last, count):
    scale = (y_last - y_nut) / (1 - 2 ** (-count / 12.0))
    return [y_nut + scale * (1 - 2 ** (-n / 12.0)) for n in range(1, count + 1)]


def fretboard(cx, y_nut, y_end, hw_nut, hw_end, frets, dots, wood_id, p):
    """Rosewood board tapering from the nut down to y_end, with fret wires and
    inlay dots. Returns body lines."""
    out = []
    board = poly([(cx - hw_nut, y_nut), (cx + hw_nut, y_nut), (cx + hw_end, y_end), (cx - hw_end, y_end)])
    out.append('<path d="%s" fill="url(#%s)"/>' % (board, wood_id))
    out.append('<path d="%s" fill="none" stroke="#120905" stroke-opacity="0.6" stroke-width="0.6"/>' % board)

    def hw_at(y):
        return hw_nut + (hw_end - hw_nut) * (y - y_nut) / (y_end - y_nut)

    prev = y_nut
    wires = []
    for i, y in enumerate(frets):
        if y > y_end - 1:
            break
        hw = hw_at(y)
        wires.append("M%s H%s" % (pt(cx - hw, y), f(cx + hw)))
        n = i + 1
        mid = (prev + y) / 2
        r = max(0.9, hw_at(mid) * 0.16)
        if n in dots:
            if n % 12 == 0:
                for s in (-1, 1):
                    out.append('<circle cx="%s" cy="%s" r="%s" fill="#efe6d2"/>'
                               % (f(cx + s * hw_at(mid) * 0.45), f(mid), f(r)))
            else:
                out.append('<circle cx="%s" cy="%s" r="%s" fill="#efe6d2"/>' % (f(cx), f(mid), f(r)))
        prev = y
    out.append('<path d="%s" stroke="#1a0e08" stroke-opacity="0.7" stroke-width="1.3" transform="translate(0 0.6)"/>'
               % " ".join(wires))
    out.append('<path d="%s" stroke="url(#%sfret)" stroke-width="0.9"/>' % (" ".join(wires), p))
    return out


def instrument_defs(p, wood_dark=False):
    wood = ROSEWOOD if not wood_dark else [(0, "#1f120b"), (0.5, "#3a2216"), (1, "#1f120b")]
    return [
        lin(p + "board", 0, 0, 1, 0, wood),
        lin(p + "fret", 0, 0, 1, 0, [(0, "#8a8e95"), (0.5, "#ffffff"), (1, "#8a8e95")]),
        lin(p + "chrome", 0, 0, 1, 0, CHROME),
        lin(p + "chromev", 0, 0, 0, 1, CHROME),
        rad(p + "peg", 0.35, 0.3, 0.8, [(0, "#ffffff"), (0.5, "#d3d7dd"), (1, "#7f848c")]),
        soft_shadow(p + "sh", 2.0, 2.4, 0.55),
        blur_filter(p + "blur", 1.0),
        '<filter id="%scontact" x="-20%%" y="-200%%" width="140%%" height="500%%"><feGaussianBlur '
        'stdDeviation="1.8 1.2"/></filter>' % p,
    ]


def contact(p, cx, y, rx):
    """The dark spot where the instrument touches the floor."""
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="2.4" fill="#000000" fill-opacity="0.6" '
            'filter="url(#%scontact)"/>' % (f(cx), f(y), f(rx), p))


def strings(xs_top, y_top, xs_bot, y_bot, widths, colour="#eef0f3", shadow=True):
    out = []
    for (xa, xb, wd) in zip(xs_top, xs_bot, widths):
        d = "M%s L%s" % (pt(xa, y_top), pt(xb, y_bot))
        if shadow:
            out.append('<path d="%s" stroke="#000000" stroke-opacity="0.35" stroke-width="%s" '
                       'transform="translate(0.7 0.9)"/>' % (d, f(wd)))
        out.append('<path d="%s" stroke="%s" stroke-width="%s"/>' % (d, colour, f(wd)))
    return out


def spread(cx, half, n):
    if n == 1:
        return [cx]
    return [cx - half + 2 * half * i / (n - 1) for i in range(n)]


def gwhite():
    """Six-string electric guitar, cream finish, headstock up."""
    w, h, cx = 112, 337, 56.0
    p = "g"
    defs = instrument_defs(p)
    defs += [
        rad("cream", 0.42, 0.35, 0.75, [(0, "#fffdf6"), (0.55, "#f6ecd6"), (0.85, "#e8d8b4"), (1, "#cdb88c")]),
        lin("rim", 0, 0, 1, 0, [(0, "#000000", 0.22), (0.12, "#000000", 0), (0.88, "#000000", 0),
                                (1, "#000000", 0.25)]),
        lin("guard", 0, 0, 1, 1, [(0, "#3a2a22"), (0.5, "#241812"), (1, "#140c08")]),
        lin("head", 0, 0, 0, 1, [(0, "#fbf5e6"), (1, "#e2d3ae")]),
        lin("neckwood", 0, 0, 1, 0, [(0, "#d9a86a"), (0.5, "#f0c98e"), (1, "#c8955a")]),
    ]
    y_nut, y_joint = 64.0, 196.0
    head = sym_path(cx, (0, 6.5), [
        ((4, 4.5), (9, 2.8), (13.5, 4)),
        ((17, 5), (17, 9), (16.5, 16)),
        ((16, 30), (15.5, 44), (14, 52)),
        ((12.5, 58), (10.5, 61), (10.5, y_nut + 1)),
        ((6, y_nut + 1), (3, y_nut + 1), (0, y_nut + 1)),
    ])
    body = sym_path(cx, (0, 202), [
        ((10, 202), (18, 200), (21, 191)),
        ((23, 183), (26, 175), (33, 174)),
        ((42, 173), (48.5, 190), (47, 210)),
        ((46, 226), (41, 236), (42.5, 250)),
        ((44, 266), (53.5, 275), (53.5, 297)),
        ((53.5, 322), (32, 333), (0, 333)),
    ])
    out = [contact(p, cx, 333.5, 30), '<g filter="url(#%ssh)">' % p]
    # headstock with tuners sticking out both sides
    peg_y = [17.0, 31.0, 45.0]
    for s in (-1, 1):
        for y in peg_y:
            out.append('<rect x="%s" y="%s" width="6" height="2.2" fill="url(#%schromev)"/>'
                       % (f(cx + s * 17.5 - (6 if s < 0 else 0)), f(y - 1.1), p))
            out.append('<ellipse cx="%s" cy="%s" rx="3.6" ry="2.9" fill="url(#%speg)" stroke="#6b7078" '
                       'stroke-width="0.5"/>' % (f(cx + s * 24.5), f(y), p))
    out.append('<path d="%s" fill="url(#head)" stroke="#b9a57c" stroke-width="0.7"/>' % head)
    # neck (maple) and body
    out.append('<path d="%s" fill="url(#neckwood)"/>'
               % poly([(cx - 10.5, y_nut), (cx + 10.5, y_nut), (cx + 12.5, y_joint + 8), (cx - 12.5, y_joint + 8)]))
    out.append('<path d="%s" fill="url(#cream)"/>' % body)
    out.append('<path d="%s" fill="url(#rim)"/>' % body)
    out.append('<path d="%s" fill="none" stroke="#a88f62" stroke-width="0.8"/>' % body)
    out.append('</g>')
    # body edge highlight
    out.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="0.8" '
               'transform="translate(%s 0) scale(0.97 1) translate(%s 1)"/>' % (body, f(cx * 0.03), f(0)))
    # pickguard
    guard = ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        pt(cx - 12, 202),
        pt(cx - 22, 203), pt(cx - 23, 213), pt(cx - 22, 224),
        pt(cx - 21, 240), pt(cx - 24, 252), pt(cx - 20, 262),
        pt(cx - 15, 271), pt(cx + 14, 273), pt(cx + 25, 263),
        pt(cx + 35, 251), pt(cx + 31, 232), pt(cx + 25, 220),
        pt(cx + 20, 210), pt(cx + 21, 202), pt(cx + 12, 202)))
    out.append('<path d="%s" fill="url(#guard)" stroke="#fdf8ec" stroke-width="1.1"/>' % guard)
    out.append('<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.35" stroke-width="0.6" '
               'transform="translate(0.6 0.8)"/>' % guard)
    # fretboard
    frets = fret_positions(y_nut, y_joint - 4, 21)
    out += fretboard(cx, y_nut, y_joint + 4, 9.5, 11.5, frets, (3, 5, 7, 9, 12, 15, 17, 19, 21), p + "board", p)
    out.append('<rect x="%s" y="%s" width="21" height="2.6" rx="0.8" fill="#f7f0dc" stroke="#b9a57c" '
               'stroke-width="0.4"/>' % (f(cx - 10.5), f(y_nut - 1.3)))
    # pickups
    for y in (214.0, 252.0):
        out.append('<rect x="%s" y="%s" width="28" height="11" rx="2.2" fill="#15120f" stroke="#5a5048" '
                   'stroke-width="0.6"/>' % (f(cx - 14), f(y - 5.5)))
        out.append('<rect x="%s" y="%s" width="28" height="11" rx="2.2" fill="none" stroke="url(#%schrome)" '
                   'stroke-width="1.2"/>' % (f(cx - 14.6), f(y - 6.1), p))
        for row in (-2.2, 2.2):
            for x in spread(cx, 9.5, 6):
                out.append('<circle cx="%s" cy="%s" r="0.95" fill="#c9ccd1"/>' % (f(x), f(y + row)))
    # bridge and tailpiece
    out.append('<rect x="%s" y="277" width="30" height="4.2" rx="1.6" fill="url(#%schromev)" stroke="#5d6168" '
               'stroke-width="0.4"/>' % (f(cx - 15), p))
    out.append('<rect x="%s" y="289" width="32" height="5.5" rx="2.4" fill="url(#%schromev)" stroke="#5d6168" '
               'stroke-width="0.4"/>' % (f(cx - 16), p))
    # knobs and switch
    for dx, y in ((33, 276), (39, 289), (27, 294)):
        out.append('<circle cx="%s" cy="%s" r="4.3" fill="#000000" fill-opacity="0.35" filter="url(#%sblur)"/>'
                   % (f(cx + dx + 0.5), f(y + 1.2), p))
        out.append('<circle cx="%s" cy="%s" r="4" fill="url(#%speg)" stroke="#6b7078" stroke-width="0.5"/>'
                   % (f(cx + dx), f(y), p))
        out.append('<circle cx="%s" cy="%s" r="1.6" fill="none" stroke="#8a8f97" stroke-width="0.5"/>'
                   % (f(cx + dx), f(y)))
    out.append('<circle cx="%s" cy="186" r="2.6" fill="url(#%speg)" stroke="#6b7078" stroke-width="0.5"/>'
               % (f(cx - 33), p))
    # tuner posts on the face, then the strings
    post_x = {}
    for s in (-1, 1):
        for i, y in enumerate(peg_y):
            x = cx + s * 9.5
            out.append('<circle cx="%s" cy="%s" r="2" fill="url(#%speg)" stroke="#6b7078" stroke-width="0.4"/>'
                       % (f(x), f(y), p))
    tops = spread(cx, 8.0, 6)
    bots = spread(cx, 11.0, 6)
    gauges = [1.05, 0.95, 0.85, 0.75, 0.65, 0.55]
    # strings from the posts to the nut: low E to high E, left to right
    posts = [(cx - 9.5, peg_y[2]), (cx - 9.5, peg_y[1]), (cx - 9.5, peg_y[0]),
             (cx + 9.5, peg_y[0]), (cx + 9.5, peg_y[1]), (cx + 9.5, peg_y[2])]
    for (px, py), xt, wd in zip(posts, tops, gauges):
        out.append('<path d="M%s L%s" stroke="#e6e8ec" stroke-width="%s"/>' % (pt(px, py), pt(xt, y_nut), f(wd)))
    out += strings(tops, y_nut, bots, 291.5, gauges)
    return w, h, defs, out


def gbass():
    """Four-string bass guitar in a sunburst finish, headstock up."""
    w, h, cx = 106, 359, 53.0
    p = "b"
    defs = instrument_defs(p)
    defs += [
        rad("burst", 0.45, 0.5, 0.62, [(0, "#ffc04a"), (0.35, "#f08a1e"), (0.62, "#a5340f"), (0.85, "#4a1206"),
                                       (1, "#1c0703")], fx=0.45, fy=0.45),
        rad("gloss", 0.35, 0.25, 0.6, [(0, "#ffffff", 0.28), (1, "#ffffff", 0)]),
        lin("guard", 0, 0, 1, 1, [(0, "#fbf6ea"), (1, "#d9ceb6")]),
        lin("head", 0, 0, 0, 1, [(0, "#5a2410"), (0.6, "#2a0d05"), (1, "#1a0803")]),
        lin("neckwood", 0, 0, 1, 0, [(0, "#c9914e"), (0.5, "#e4b577"), (1, "#b7803f")]),
    ]
    y_nut, y_joint = 68.0, 226.0
    head = sym_path(cx, (0, 5), [
        ((5, 3.5), (11, 2.5), (14, 5)),
        ((17, 8), (16.5, 14), (16.5, 24)),
        ((16.5, 38), (15, 50), (12, 58)),
        ((10, 63), (9, 66), (9, y_nut + 1)),
        ((6, y_nut + 1), (3, y_nut + 1), (0, y_nut + 1)),
    ])
    body = sym_path(cx, (0, 232), [
        ((9, 232), (16, 229), (19, 220)),
        ((21, 210), (24, 200), (31, 199)),
        ((39, 198), (45, 214), (43, 238)),
        ((42, 256), (37, 266), (39.5, 282)),
        ((42, 298), (50.5, 306), (50.5, 326)),
        ((50.5, 347), (30, 356), (0, 356)),
    ])
    out = [contact(p, cx, 356, 28), '<g filter="url(#%ssh)">' % p]
    peg_y = [22.0, 44.0]
    for s in (-1, 1):
        for y in peg_y:
            out.append('<rect x="%s" y="%s" width="8" height="3" fill="url(#%schromev)"/>'
                       % (f(cx + s * 16 - (8 if s < 0 else 0)), f(y - 1.5), p))
            # cloverleaf key
            kx = cx + s * 27.5
            out.append('<path d="M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" fill="url(#%speg)" '
                       'stroke="#6b7078" stroke-width="0.5"/>' % (
                           pt(kx, y - 6.5),
                           pt(kx + 5, y - 7), pt(kx + 3, y - 2), pt(kx + 5.5, y),
                           pt(kx + 3, y + 2), pt(kx + 5, y + 7), pt(kx, y + 6.5),
                           pt(kx - 5, y + 7), pt(kx - 3, y + 2), pt(kx - 5.5, y),
                           pt(kx - 3, y - 2), pt(kx - 5, y - 7), pt(kx, y - 6.5), p))
    out.append('<path d="%s" fill="url(#head)" stroke="#120502" stroke-width="0.7"/>' % head)
    out.append('<path d="%s" fill="url(#neckwood)"/>'
               % poly([(cx - 9, y_nut), (cx + 9, y_nut), (cx + 11, y_joint + 8), (cx - 11, y_joint + 8)]))
    out.append('<path d="%s" fill="url(#burst)"/>' % body)
    out.append('<path d="%s" fill="url(#gloss)"/>' % body)
    out.append('<path d="%s" fill="none" stroke="#0c0301" stroke-width="0.8"/>' % body)
    out.append('</g>')
    # cream binding
    out.append('<path d="%s" fill="none" stroke="#f3e6c8" stroke-opacity="0.75" stroke-width="1" '
               'transform="translate(%s %s) scale(0.965)"/>' % (body, f(cx * 0.035), f(296 * 0.035)))
    # pickguard
    guard = ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        pt(cx - 10, 230),
        pt(cx - 22, 232), pt(cx - 27, 250), pt(cx - 23, 266),
        pt(cx - 19, 280), pt(cx - 28, 292), pt(cx - 20, 304),
        pt(cx - 8, 314), pt(cx + 6, 306), pt(cx + 8, 292),
        pt(cx + 12, 276), pt(cx + 24, 262), pt(cx + 21, 246),
        pt(cx + 19, 232), pt(cx + 18, 229), pt(cx + 10, 229)))
    out.append('<path d="%s" fill="url(#guard)" stroke="#6e5a3e" stroke-width="0.6"/>' % guard)
    # fretboard
    frets = fret_positions(y_nut, y_joint - 3, 20)
    out += fretboard(cx, y_nut, y_joint + 4, 8.2, 10.2, frets, (3, 5, 7, 9, 12, 15, 17, 19), p + "board", p)
    out.append('<rect x="%s" y="%s" width="18" height="2.8" rx="0.8" fill="#f7f0dc" stroke="#8a7a5a" '
               'stroke-width="0.4"/>' % (f(cx - 9), f(y_nut - 1.4)))
    # split pickup and bar pickup
    for dx, y in ((-6, 258.0), (6, 266.0)):
        out.append('<rect x="%s" y="%s" width="17" height="8" rx="2.5" fill="#141110" stroke="#000000" '
                   'stroke-width="0.5"/>' % (f(cx + dx - 8.5), f(y - 4)))
        for x in spread(cx + dx, 4.2, 2):
            out.append('<circle cx="%s" cy="%s" r="1.2" fill="#c9ccd1"/>' % (f(x), f(y)))
    out.append('<rect x="%s" y="288" width="28" height="8" rx="3" fill="#141110" stroke="#000000" '
               'stroke-width="0.5"/>' % f(cx - 14))
    for x in spread(cx, 10, 4):
        out.append('<circle cx="%s" cy="292" r="1.2" fill="#c9ccd1"/>' % f(x))
    # bridge plate with saddles
    out.append('<rect x="%s" y="314" width="30" height="13" rx="2.2" fill="url(#%schrome)" stroke="#4d5157" '
               'stroke-width="0.5"/>' % (f(cx - 15), p))
    for x in spread(cx, 9.8, 4):
        out.append('<rect x="%s" y="316" width="4.4" height="6" rx="1" fill="url(#%schromev)" stroke="#5d6168" '
                   'stroke-width="0.4"/>' % (f(x - 2.2), p))
    # control plate
    out.append('<path d="%s" fill="url(#%schrome)" stroke="#4d5157" stroke-width="0.5" '
               'transform="rotate(-28 %s)"/>' % (
                   "M%s H%s A6.5 6.5 0 0 1 %s H%s A6.5 6.5 0 0 1 %s Z" % (
                       pt(cx + 22, 296), f(cx + 40), pt(cx + 40, 309), f(cx + 22), pt(cx + 22, 296)),
                   p, pt(cx + 31, 302.5)))
    for dx, y in ((25.5, 307.0), (36.5, 301.0)):
        out.append('<circle cx="%s" cy="%s" r="3.8" fill="#1b1817" stroke="#000000" stroke-width="0.4"/>'
                   % (f(cx + dx), f(y)))
        out.append('<circle cx="%s" cy="%s" r="1.5" fill="#5b5752"/>' % (f(cx + dx - 0.6), f(y - 0.8)))
    posts = [(cx - 9.5, peg_y[1]), (cx - 9.5, peg_y[0]), (cx + 9.5, peg_y[0]), (cx + 9.5, peg_y[1])]
    for x, y in posts:
        out.append('<circle cx="%s" cy="%s" r="2.6" fill="url(#%speg)" stroke="#6b7078" stroke-width="0.4"/>'
                   % (f(x), f(y), p))
    tops = spread(cx, 6.0, 4)
    bots = spread(cx, 9.8, 4)
    gauges = [1.8, 1.55, 1.3, 1.05]
    for (px, py), xt, wd in zip(posts, tops, gauges):
        out.append('<path d="M%s L%s" stroke="#d9dce0" stroke-width="%s"/>' % (pt(px, py), pt(xt, y_nut), f(wd)))
    out += strings(tops, y_nut, bots, 319, gauges, colour="#e3e5e8")
    return w, h, defs, out


def acoustic(w, h, cx, p, dims, palette):
    """Figure-eight ukulele-family body, upright: headstock with four pegs,
    neck, soundhole with rosette, bridge and four nylon strings."""
    d = dims
    defs = instrument_defs(p, wood_dark=True)
    defs += [
        rad("top", 0.45, 0.42, 0.7, palette["top"]),
        lin("rim", 0, 0, 1, 0, [(0, "#000000", 0.35), (0.14, "#000000", 0), (0.86, "#000000", 0),
                                (1, "#000000", 0.38)]),
        lin("head", 0, 0, 0, 1, palette["head"]),
        lin("neckwood", 0, 0, 1, 0, palette["neck"]),
        rad("hole", 0.5, 0.45, 0.55, [(0, "#050201"), (0.75, "#140904"), (1, "#2a170c")]),
    ]
    y_nut = d["y_nut"]
    top_y = d["head_top"]
    hwn = d["neck_hw"]
    head = sym_path(cx, (0, top_y + 3), [
        ((4, top_y + 0.5), (d["head_hw"] - 3, top_y), (d["head_hw"], top_y + 3)),
        ((d["head_hw"] + 1, top_y + 8), (d["head_hw"], y_nut - 16), (d["head_hw"] - 1.5, y_nut - 9)),
        ((d["head_hw"] - 3, y_nut - 4), (hwn + 0.5, y_nut - 2), (hwn, y_nut + 1)),
        ((hwn * 0.6, y_nut + 1), (hwn * 0.3, y_nut + 1), (0, y_nut + 1)),
    ])
    bt, ub, wa, lb, bb = d["body_top"], d["upper"], d["waist"], d["lower"], d["bottom"]
    # ub, wa, lb: (half width, y)
    body = sym_path(cx, (0, bt), [
        ((ub[0] * 0.55, bt), (ub[0], ub[1] - (ub[1] - bt) * 0.75), (ub[0], ub[1])),
        ((ub[0], ub[1] + (wa[1] - ub[1]) * 0.45), (wa[0], wa[1] - (wa[1] - ub[1]) * 0.3), (wa[0], wa[1])),
        ((wa[0], wa[1] + (lb[1] - wa[1]) * 0.35), (lb[0], lb[1] - (lb[1] - wa[1]) * 0.6), (lb[0], lb[1])),
        ((lb[0], lb[1] + (bb - lb[1]) * 0.6), (lb[0] * 0.55, bb), (0, bb)),
    ])
    out = [contact(p, cx, bb + 0.5, lb[0] * 0.55), '<g filter="url(#%ssh)">' % p]
    pegs = d["pegs"]
    for s in (-1, 1):
        for y in pegs:
            out.append('<rect x="%s" y="%s" width="%s" height="2.2" fill="url(#%schromev)"/>'
                       % (f(cx + s * (d["head_hw"] - 1) - (5 if s < 0 else 0)), f(y - 1.1), f(5), p))
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="0.5"/>'
                       % (f(cx + s * (d["head_hw"] + 6.5)), f(y), f(d["peg_r"] * 1.15), f(d["peg_r"] * 0.85),
                          palette["peg"], palette["peg_rim"]))
    out.append('<path d="%s" fill="url(#head)" stroke="%s" stroke-width="0.7"/>' % (head, palette["edge"]))
    out.append('<path d="%s" fill="url(#neckwood)"/>'
               % poly([(cx - hwn, y_nut), (cx + hwn, y_nut), (cx + hwn + 1.5, bt + 4), (cx - hwn - 1.5, bt + 4)]))
    out.append('<path d="%s" fill="%s"/>' % (body, palette["side"]))
    out.append('<path d="%s" fill="url(#top)" transform="translate(0 -1.2)"/>' % body)
    out.append('<path d="%s" fill="url(#rim)"/>' % body)
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="0.8"/>' % (body, palette["edge"]))
    out.append('</g>')
    # binding
    k = 0.955
    cy_b = (bt + bb) / 2
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.1" stroke-opacity="0.9" '
               'transform="translate(%s %s) scale(%s)"/>' % (body, palette["binding"], f(cx * (1 - k)),
                                                            f(cy_b * (1 - k) - 1), f(k)))
    # soundhole and rosette
    hy, hr = d["hole"]
    out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
               % (f(cx), f(hy), f(hr + 2.6), palette["rosette"], f(2.2)))
    out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="0.6" '
               'stroke-dasharray="1 1"/>' % (f(cx), f(hy), f(hr + 2.6), palette["rosette2"]))
    out.append('<circle cx="%s" cy="%s" r="%s" fill="url(#hole)"/>' % (f(cx), f(hy), f(hr)))
    # fretboard running onto the top, ending above the hole
    frets = fret_positions(y_nut, d["board_end"] - 2, d["frets"])
    out += fretboard(cx, y_nut, d["board_end"], hwn - 1, hwn + 0.6, frets, (5, 7, 10, 12), p + "board", p)
    out.append('<rect x="%s" y="%s" width="%s" height="2.4" rx="0.8" fill="#f4ecd6" stroke="#8a7a5a" '
               'stroke-width="0.4"/>' % (f(cx - hwn), f(y_nut - 1.2), f(2 * hwn)))
    # bridge
    by, bw = d["bridge"]
    out.append('<path d="M%s Q%s %s L%s Q%s %s L%s Q%s %s L%s Q%s %s Z" fill="#000000" fill-opacity="0.35" '
               'filter="url(#%sblur)"/>' % (
                   pt(cx - bw, by + 1.5), pt(cx - bw - 4, by + 4), pt(cx - bw, by + 6.5), pt(cx + bw, by + 6.5),
                   pt(cx + bw + 4, by + 4), pt(cx + bw, by + 1.5), pt(cx + bw, by + 1.5),
                   pt(cx + bw, by + 1.5), pt(cx + bw, by + 1.5), pt(cx - bw, by + 1.5), pt(cx - bw, by + 1.5),
                   pt(cx - bw, by + 1.5), p))
    out.append('<path d="M%s Q%s %s L%s Q%s %s Z" fill="%s" stroke="#0d0603" stroke-width="0.5"/>' % (
        pt(cx - bw, by), pt(cx - bw - 4, by + 2.5), pt(cx - bw, by + 5), pt(cx + bw, by + 5),
        pt(cx + bw + 4, by + 2.5), pt(cx + bw, by), palette["bridge"]))
    out.append('<rect x="%s" y="%s" width="%s" height="1.2" fill="#f4ecd6"/>'
               % (f(cx - bw * 0.7), f(by + 0.6), f(bw * 1.4)))
    # pegs' posts on the face
    posts = []
    for s in (-1, 1):
        for y in pegs:
            x = cx + s * (d["head_hw"] - 5)
            posts.append((x, y))
            out.append('<circle cx="%s" cy="%s" r="1.7" fill="url(#%speg)" stroke="#6b7078" stroke-width="0.4"/>'
                       % (f(x), f(y), p))
    order = [posts[1], posts[0], posts[2], posts[3]]
    tops = spread(cx, hwn - 2.4, 4)
    bots = spread(cx, bw * 0.55, 4)
    gauges = d["gauges"]
    for (px, py), xt, wd in zip(order, tops, gauges):
        out.append('<path d="M%s L%s" stroke="%s" stroke-width="%s"/>'
                   % (pt(px, py), pt(xt, y_nut), palette["string"], f(wd)))
    out += strings(tops, y_nut, bots, by + 1.2, gauges, colour=palette["string"])
    return w, h, defs, out


def buke():
    palette = dict(
        top=[(0, "#c27a44"), (0.55, "#9c5628"), (0.85, "#6e3516"), (1, "#4a210c")],
        side="#2a1206", edge="#1a0a03", binding="#f2dfb8",
        head=[(0, "#5b2c15"), (1, "#2c1208")],
        neck=[(0, "#6e3a1c"), (0.5, "#90522a"), (1, "#60311a")],
        rosette="#e9cf9a", rosette2="#4a2a14", bridge="#2a160c",
        peg="#f2eee6", peg_rim="#8a8476", string="#f4efe2",
    )
    dims = dict(head_top=3.0, y_nut=54.0, head_hw=11.5, neck_hw=7.5, pegs=[18.0, 34.0], peg_r=4.0,
                body_top=112.0, upper=(36.0, 143.0), waist=(29.0, 170.0), lower=(51.0, 214.0), bottom=259.0,
                hole=(164.0, 12.5), board_end=146.0, frets=16, bridge=(224.0, 14.0),
                gauges=[1.5, 1.3, 1.1, 1.0])
    return acoustic(108, 263, 54.0, "k", dims, palette)


def guke():
    palette = dict(
        top=[(0, "#f6dca8"), (0.55, "#e2b574"), (0.85, "#c98f4c"), (1, "#a06a30")],
        side="#6a3e18", edge="#5a3410", binding="#fbf2dc",
        head=[(0, "#e0b070"), (1, "#b07a3c")],
        neck=[(0, "#c08848"), (0.5, "#deaa68"), (1, "#b37c40")],
        rosette="#5a3414", rosette2="#f6e6c2", bridge="#3a2012",
        peg="#f7f4ee", peg_rim="#8a8476", string="#fbf7ec",
    )
    dims = dict(head_top=3.0, y_nut=40.0, head_hw=9.0, neck_hw=6.2, pegs=[14.0, 26.5], peg_r=3.4,
                body_top=92.0, upper=(24.5, 115.0), waist=(20.0, 135.0), lower=(34.0, 170.0), bottom=207.0,
                hole=(131.0, 9.0), board_end=118.0, frets=12, bridge=(180.0, 10.0),
                gauges=[1.2, 1.05, 0.95, 0.85])
    return acoustic(75, 211, 37.5, "u", dims, palette)


# --------------------------------------------------------------------- music stand and sheet

STAND_W, STAND_H = 93, 160
SHEET_W, SHEET_H = 100, 51
# The sheet frame's top-left corner in the stand's coordinates: the pages rest
# on the desk's ledge.
SHEET_AT = (-3.0, 2.0)


def musicstand():
    w, h, cx = STAND_W, STAND_H, 46.5
    defs = [
        lin("metal", 0, 0, 1, 0, [(0, "#24272c"), (0.25, "#4b5058"), (0.45, "#6a7079"), (0.6, "#3a3e45"),
                                  (1, "#16181b")]),
        lin("desk", 0, 0, 0, 1, [(0, "#3d4148"), (0.5, "#2a2d33"), (1, "#17191d")]),
        lin("ledge", 0, 0, 0, 1, [(0, "#6a7079"), (0.4, "#3d4148"), (1, "#121417")]),
        lin("legl", 0, 0, 1, 1, [(0, "#555a62"), (1, "#1b1d21")]),
        rad("floor", 0.5, 0.5, 0.5, [(0, "#000000", 0.55), (1, "#000000", 0)]),
        soft_shadow("sh", 1.4, 1.6, 0.5),
    ]
    out = [
        # contact shadow on the floor
        '<ellipse cx="%s" cy="155" rx="42" ry="5" fill="url(#floor)"/>' % f(cx),
        '<g filter="url(#sh)">',
        # rear leg
        '  <path d="M%s L%s L%s L%s Z" fill="#1a1c20"/>' % (pt(cx - 1.2, 120), pt(cx + 1.2, 120), pt(cx + 1.4, 147),
                                                         pt(cx - 1.4, 147)),
        '  <ellipse cx="%s" cy="147.5" rx="3" ry="1.6" fill="#0c0d0f"/>' % f(cx),
        # front legs
        '  <path d="M%s L%s L%s L%s Z" fill="url(#legl)"/>' % (pt(cx - 2.5, 118), pt(cx + 0.5, 121),
                                                           pt(cx - 37, 153.5), pt(cx - 40.5, 152.5)),
        '  <path d="M%s L%s L%s L%s Z" fill="url(#legl)"/>' % (pt(cx + 2.5, 118), pt(cx - 0.5, 121),
                                                           pt(cx + 37, 153.5), pt(cx + 40.5, 152.5)),
        '  <rect x="%s" y="151" width="7" height="3.6" rx="1.6" fill="#0c0d0f"/>' % f(cx - 43),
        '  <rect x="%s" y="151" width="7" height="3.6" rx="1.6" fill="#0c0d0f"/>' % f(cx + 36),
        # braces from the collar to the legs
        '  <path d="M%s L%s M%s L%s" stroke="#2c2f35" stroke-width="1.4"/>' % (
            pt(cx, 112), pt(cx - 16, 134), pt(cx, 112), pt(cx + 16, 134)),
        # the shaft: lower tube, clamp, upper rod
        '  <rect x="%s" y="86" width="6" height="36" rx="1.2" fill="url(#metal)"/>' % f(cx - 3),
        '  <rect x="%s" y="56" width="3.6" height="34" fill="url(#metal)"/>' % f(cx - 1.8),
        '  <rect x="%s" y="84" width="9" height="6" rx="1.5" fill="url(#metal)"/>' % f(cx - 4.5),
        '  <path d="M%s h7 a2 2 0 0 1 0 4 h-7 Z" fill="#55595f"/>' % pt(cx + 4.5, 85),
        '  <rect x="%s" y="109" width="10" height="8" rx="2" fill="url(#metal)"/>' % f(cx - 5),
        # the bracket under the desk
        '  <path d="M%s L%s L%s L%s Z" fill="#24272c"/>' % (pt(cx - 12, 48), pt(cx + 12, 48), pt(cx + 3, 60),
                                                          pt(cx - 3, 60)),
        # the desk with a few slots and a ledge
        '  <rect x="4" y="4" width="85" height="46" rx="3" fill="url(#desk)"/>',
        '  <rect x="4.5" y="4.5" width="84" height="45" rx="2.6" fill="none" stroke="#ffffff" '
        'stroke-opacity="0.16"/>',
    ]
    for i in range(6):
        x = 12 + i * 13.8
        out.append('  <rect x="%s" y="10" width="4.4" height="30" rx="2.2" fill="#0b0c0e" fill-opacity="0.8"/>'
                   % f(x))
    out += [
        '  <rect x="1" y="48" width="91" height="6" rx="2.2" fill="url(#ledge)"/>',
        '  <rect x="2" y="48.4" width="89" height="0.8" fill="#ffffff" fill-opacity="0.3"/>',
        '</g>',
    ]
    return w, h, defs, out


def sheet_frame(k, p):
    """Frame k (0..4) of the open music book on the stand: the notes bob in a
    wave, the right page's corner breathes, a warm shimmer sweeps over."""
    phase = 2 * math.pi * k / 5.0
    lift = 3.0 * (0.5 - 0.5 * math.cos(phase))
    x0 = 100 * k
    spine = x0 + 50
    top, bot = 4.0, 46.0
    left, right = x0 + 5.5, x0 + 94.5
    out = []
    # page shadow on the desk
    out.append('<path d="M%s L%s L%s L%s Z" fill="#000000" fill-opacity="0.45" filter="url(#%sblur)"/>'
               % (pt(left + 1, top + 2), pt(right + 1, top + 2), pt(right + 1, bot + 2.5), pt(left + 1, bot + 2.5), p))
    # left page
    lp = ("M%s Q%s %s L%s Q%s %s Z" % (pt(left, top + 1.5), pt(spine - 22, top - 1.5), pt(spine, top + 1.2),
                                       pt(spine, bot), pt(spine - 22, bot - 2.2), pt(left, bot + 0.2)))
    out.append('<path d="%s" fill="url(#%spageL)" stroke="#b8a888" stroke-width="0.4"/>' % (lp, p))
    # right page with a breathing lower corner
    cxr, cyr = right - lift * 0.9, bot - lift * 1.1
    rp = ("M%s Q%s %s L%s Q%s %s Q%s %s Z" % (
        pt(spine, top + 1.2), pt(spine + 22, top - 1.5), pt(right, top + 1.5),
        pt(right, bot - 6 - lift), pt(right - 0.3 * lift, bot - 2 - lift * 0.3), pt(cxr, cyr),
        pt(spine + 22, bot - 2.2), pt(spine, bot)))
    out.append('<path d="%s" fill="url(#%spageR)" stroke="#b8a888" stroke-width="0.4"/>' % (rp, p))
    if lift > 0.2:
        # the underside of the curling corner
        curl = "M%s Q%s %s Q%s %s Z" % (pt(right, bot - 6 - lift), pt(right + 0.2, bot + 0.2 - lift * 0.2),
                                        pt(cxr, cyr), pt(right - 2 - lift, bot - 3 - lift), pt(right, bot - 6 - lift))
        out.append('<path d="%s" fill="#d9ccb0" stroke="#a8977a" stroke-width="0.3"/>' % curl)
    # spine shading
    out.append('<rect x="%s" y="%s" width="8" height="%s" fill="url(#%sspine)"/>'
               % (f(spine - 4), f(top + 1), f(bot - top - 1), p))
    # staves and notes
    staff_gap = 1.7
    notes_all = []
    for page, (a, b) in enumerate(((left + 4, spine - 4), (spine + 4, right - 4))):
        for row, y_staff in enumerate((11.0, 26.5)):
            lines = []
            for i in range(5):
                y = y_staff + i * staff_gap
                lines.append("M%s H%s" % (pt(a, y), f(b - (2 if page else 0))))
            out.append('<path d="%s" stroke="#6b6256" stroke-width="0.45"/>' % " ".join(lines))
            # bar line ends
            out.append('<path d="M%s V%s M%s V%s" stroke="#6b6256" stroke-width="0.5"/>'
                       % (pt(a, y_staff), f(y_staff + 4 * staff_gap), pt(b - (2 if page else 0), y_staff),
                          f(y_staff + 4 * staff_gap)))
            n = 6
            for j in range(n):
                idx = page * 12 + row * 6 + j
                x = a + 5 + j * (b - a - 8) / (n - 1.0)
                step = [4, 2, 5, 3, 6, 1, 3, 5, 2, 4, 6, 2][(idx * 5 + row) % 12]
                bounce = 2.0 * max(0.0, math.sin(phase - idx * 0.55))
                notes_all.append((x, y_staff + step * staff_gap / 2.0 - bounce))
    heads, stems = [], []
    for x, y in notes_all:
        heads.append('<ellipse cx="%s" cy="%s" rx="1.25" ry="0.9" transform="rotate(-22 %s)"/>'
                     % (f(x), f(y), pt(x, y)))
        stems.append("M%s V%s" % (pt(x + 1.05, y - 0.2), f(y - 5.2)))
    out.append('<g fill="#2e2924">%s</g>' % "".join(heads))
    out.append('<path d="%s" stroke="#2e2924" stroke-width="0.45"/>' % " ".join(stems))
    # clefs: a small curl at each staff's start on the left page
    for y_staff in (11.0, 26.5):
        out.append('<path d="M%s c1.6 -1 1.8 -4 0 -6.5 c-1.5 2 -1.2 6 0.6 10 c0.4 1 -0.4 2 -1.3 1.4" '
                   'fill="none" stroke="#2e2924" stroke-width="0.55" stroke-linecap="round"/>'
                   % pt(left + 5.6, y_staff + 5.5))
    # a warm shimmer crossing the pages
    sx = left + 14 + (right - left - 22) * (k / 4.0)
    out.append('<path d="%s" fill="url(#%sshine)"/>'
               % (poly([(sx - 8, top), (sx + 4, top), (sx - 2, bot), (sx - 14, bot)]), p))
    # amber glow at the frame edge, pulsing
    pulse = 0.5 - 0.5 * math.cos(phase)
    out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="none" stroke="%s" '
               'stroke-opacity="%s" stroke-width="1.6" filter="url(#%sglow)"/>'
               % (f(left - 1.5), f(top - 2), f(right - left + 3), f(bot - top + 4), AMBER,
                  f(0.25 + 0.45 * pulse), p))
    return out


def animatedsheet():
    p = "s"
    defs = [
        lin(p + "pageL", 0, 0, 1, 0, [(0, "#efe6d2"), (0.7, "#fbf6ea"), (1, "#d9ccb0")]),
        lin(p + "pageR", 0, 0, 1, 0, [(0, "#d9ccb0"), (0.3, "#fbf6ea"), (1, "#f2e9d6")]),
        lin(p + "spine", 0, 0, 1, 0, [(0, "#000000", 0), (0.5, "#5a4a30", 0.35), (1, "#000000", 0)]),
        lin(p + "shine", 0, 0, 1, 0, [(0, "#ffffff", 0), (0.5, "#ffe6a8", 0.7), (1, "#ffffff", 0)]),
        blur_filter(p + "blur", 1.2),
        blur_filter(p + "glow", 1.1),
    ]
    out = []
    for k in range(5):
        out.append('<g>')
        out.extend("  " + e for e in sheet_frame(k, p))
        out.append('</g>')
    return SHEET_W * 5, SHEET_H, defs, out


# --------------------------------------------------------------------- ornaments

def note1():
    defs = [
        lin("ink", 0, 0, 0, 1, [(0, "#fffaf0"), (1, "#f3dfb6")]),
        glow_filter("glow", 1.6, AMBER, 0.55),
    ]
    h1 = (11.5, 29.0)
    h2 = (37.5, 25.0)
    beam = poly([(16.2, 6.2), (43.6, 1.8), (43.6, 7.6), (16.2, 12.0)])
    out = [
        '<g filter="url(#glow)" fill="url(#ink)">',
        '  <ellipse cx="%s" cy="%s" rx="7" ry="5" transform="rotate(-24 %s)"/>' % (f(h1[0]), f(h1[1]), pt(*h1)),
        '  <ellipse cx="%s" cy="%s" rx="7" ry="5" transform="rotate(-24 %s)"/>' % (f(h2[0]), f(h2[1]), pt(*h2)),
        '  <rect x="15.4" y="8" width="2.4" height="21" rx="0.8"/>',
        '  <rect x="41.4" y="4" width="2.4" height="21" rx="0.8"/>',
        '  <path d="%s"/>' % beam,
        '</g>',
        '<path d="M%s Q%s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.1" '
        'stroke-linecap="round"/>' % (pt(7.6, 27.2), pt(9, 25), pt(12.6, 24.8)),
        '<path d="M%s Q%s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.1" '
        'stroke-linecap="round"/>' % (pt(33.6, 23.2), pt(35, 21), pt(38.6, 20.8)),
    ]
    return 51, 37, defs, out


def star_path(cx, cy, r_out, r_in, rot):
    pts = []
    for i in range(10):
        a = math.radians(rot + i * 36)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return poly(pts)


def stars5():
    c = 37.5
    defs = [
        rad("gold", 0.5, 0.4, 0.6, [(0, "#fff6c8"), (0.45, "#ffd25a"), (0.85, "#e79a1c"), (1, "#b86a10")]),
        glow_filter("glow", 2.4, AMBER, 0.6),
        rad("halo", 0.5, 0.5, 0.5, [(0, AMBER, 0.0), (0.55, AMBER, 0.0), (0.72, AMBER, 0.22), (0.9, AMBER, 0.0)]),
    ]
    out = ['<circle cx="%s" cy="%s" r="36" fill="url(#halo)"/>' % (f(c), f(c))]
    out.append('<circle cx="%s" cy="%s" r="24" fill="none" stroke="#ffe4a8" stroke-opacity="0.25" '
               'stroke-width="0.8" stroke-dasharray="1.2 3"/>' % (f(c), f(c)))
    out.append('<g filter="url(#glow)">')
    for i in range(5):
        a = i * 72
        sx = c + 24 * math.sin(math.radians(a))
        sy = c - 24 * math.cos(math.radians(a))
        out.append('  <path d="%s" fill="url(#gold)" stroke="#a35c0c" stroke-width="0.6" stroke-linejoin="round"/>'
                   % star_path(sx, sy, 10.5, 4.4, a))
    out.append('</g>')
    for i in range(5):
        a = i * 72
        sx = c + 24 * math.sin(math.radians(a))
        sy = c - 24 * math.cos(math.radians(a))
        out.append('<circle cx="%s" cy="%s" r="1.6" fill="#ffffff" fill-opacity="0.85"/>' % (f(sx), f(sy)))
        # a tiny sparkle between neighbours
        b = math.radians(a + 36)
        out.append('<circle cx="%s" cy="%s" r="0.9" fill="#fff2cc" fill-opacity="0.7"/>'
                   % (f(c + 24 * math.sin(b)), f(c - 24 * math.cos(b))))
    return 75, 75, defs, out


# --------------------------------------------------------------------- tiles

def tile_defs(y0, y1):
    return [
        lin("tbody", 0, 0, 0, 1, [(0, "#4b515b"), (0.48, "#30353d"), (0.52, "#292d34"), (1, "#17191d")]),
        lin("tgloss", 0, 0, 0, 1, [(0, "#ffffff", 0.20), (1, "#ffffff", 0.03)]),
        lin("tamber", 0, 0, 0, 1, [(0, AMBER, 0.0), (0.6, AMBER, 0.0), (1, AMBER, 0.22)]),
        lin("metal", 0, y0, 0, y1, SILVER, user=True),
        lin("tmetal", 0, 0, 0, 1, [(0, "#ffffff"), (0.55, "#eef0f3"), (1, "#c3c8d0")]),
        icon_shadow_filter("ish"),
    ]


def tile(x, y, w, h, r, p=""):
    gloss_h = h * 0.47
    return [
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="url(#tbody)" filter="url(#tsh)"/>'
        % (f(x), f(y), f(w), f(h), f(r)),
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="url(#tamber)"/>'
        % (f(x), f(y), f(w), f(h), f(r)),
        '<path d="M%s V%s Q%s %s H%s Q%s %s V%s Z" fill="url(#tgloss)"/>' % (
            pt(x, y + gloss_h), f(y + r), pt(x, y), pt(x + r, y), f(x + w - r), pt(x + w, y), pt(x + w, y + r),
            f(y + gloss_h)),
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="#ffffff" stroke-opacity="0.16"/>'
        % (f(x + 0.5), f(y + 0.5), f(w - 1), f(h - 1), f(r - 0.5)),
    ]


def video():
    w, h = 249, 235
    defs = tile_defs(36, 150) + [shadow_filter("tsh", 3.0, 4.0, 0.55),
                                 lin("play", 0, 0, 0, 1, [(0, "#ffd27a"), (0.55, AMBER), (1, "#e07a14")])]
    out = tile(8, 5, 233, 220, 36)
    # a strip of film, silver, with an amber play button on it
    fx, fy, fw, fh = 52.0, 38.0, 145.0, 108.0
    holes = []
    for row_y in (fy + 8, fy + fh - 16):
        for i in range(8):
            hx = fx + 9 + i * (fw - 26) / 7.0
            holes.append("M%s h8 v8 h-8 Z" % pt(hx, row_y))
    frame = "M%s h%s v%s h%s Z" % (pt(fx + 8, fy + 24), f(fw - 16), f(fh - 48), f(-(fw - 16)))
    film = ('<path d="M%s h%s a8 8 0 0 1 8 8 v%s a8 8 0 0 1 -8 8 h%s a8 8 0 0 1 -8 -8 v%s a8 8 0 0 1 8 -8 Z %s %s" '
            'fill="url(#metal)" fill-rule="evenodd" filter="url(#ish)"/>' % (
                pt(fx + 8, fy), f(fw - 16), f(fh - 16), f(-(fw - 16)), f(-(fh - 16)), " ".join(holes), frame))
    out.append(film)
    out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="#111317"/>'
               % (f(fx + 8), f(fy + 24), f(fw - 16), f(fh - 48)))
    out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="url(#tamber)" opacity="0.9"/>'
               % (f(fx + 8), f(fy + 24), f(fw - 16), f(fh - 48)))
    pcx, pcy = fx + fw / 2, fy + fh / 2
    out.append('<circle cx="%s" cy="%s" r="24" fill="url(#play)" stroke="#fff0cf" stroke-width="2" '
               'filter="url(#ish)"/>' % (f(pcx), f(pcy)))
    out.append('<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round"/>'
               % poly([(pcx - 7, pcy - 11), (pcx + 12, pcy), (pcx - 7, pcy + 11)]))
    out.append(centred_text(w / 2, 187, 44, "Videos", "url(#tmetal)", ' filter="url(#ish)"'))
    return w, h, defs, out


def small_tile(label, size, icon):
    w, h = 106, 85
    defs = tile_defs(8, 80) + [shadow_filter("tsh", 1.6, 2.2, 0.5)]
    out = tile(4, 3, 98, 77, 16)
    out += icon
    out.append(centred_text(w / 2, 66, size, label, "url(#tmetal)", ' filter="url(#ish)"'))
    return w, h, defs, out


def pickhelp():
    cx, cy = 53.0, 30.0
    icon = [
        '<g filter="url(#ish)">',
        '  <circle cx="%s" cy="%s" r="16.5" fill="none" stroke="url(#metal)" stroke-width="3.4"/>' % (f(cx), f(cy)),
        '  <path d="M%s c0 -4.2 3 -6.6 6.8 -6.6 c4 0 6.8 2.6 6.8 6 c0 3 -2 4.4 -4 5.6 c-1.9 1.1 -2.8 2.2 -2.8 4.4 v1"'
        ' fill="none" stroke="url(#metal)" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
        % pt(cx - 6.8, cy - 4.4),
        '  <circle cx="%s" cy="%s" r="2.3" fill="url(#metal)"/>' % (f(cx), f(cy + 10.2)),
        '</g>',
    ]
    return small_tile("Help", 19, icon)


def pickcopy():
    cx, cy = 53.0, 30.0
    r = 8.2
    a0, a1 = math.radians(-48), math.radians(48)
    # the C of the copyright sign: an arc open to the right
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    icon = [
        '<g filter="url(#ish)">',
        '  <circle cx="%s" cy="%s" r="16.5" fill="none" stroke="url(#metal)" stroke-width="3.4"/>' % (f(cx), f(cy)),
        '  <path d="M%s A%s %s 0 1 0 %s" fill="none" stroke="url(#metal)" stroke-width="3.6" '
        'stroke-linecap="round"/>' % (pt(x0, y0), f(r), f(r), pt(x1, y1)),
        '</g>',
    ]
    return small_tile("Copyright", 16.5, icon)


# --------------------------------------------------------------------- banner

def selectinstrumen():
    w, h = 609, 166
    cy = 80.0
    defs = [
        lin("plaque", 0, 0, 0, 1, [(0, "#4b515b"), (0.48, "#30353d"), (0.52, "#292d34"), (1, "#17191d")]),
        lin("gloss", 0, 0, 0, 1, [(0, "#ffffff", 0.18), (1, "#ffffff", 0.02)]),
        lin("tail", 0, 0, 0, 1, [(0, "#6a3a22"), (0.5, "#4a2616"), (1, "#2a140a")]),
        lin("tailfold", 0, 0, 0, 1, [(0, "#1a0b05"), (1, "#0d0502")]),
        lin("gilt", 0, 0, 1, 0, [(0, "#a8702a"), (0.25, "#ffd58a"), (0.5, "#fff2cf"), (0.75, "#ffd58a"),
                                 (1, "#a8702a")]),
        lin("ink", 0, 0, 0, 1, [(0, "#ffffff"), (0.6, "#fff4dc"), (1, "#ffdca0")]),
        shadow_filter("sh", 3.0, 4.0, 0.55),
        '<filter id="glow" x="-10%%" y="-40%%" width="120%%" height="180%%" color-interpolation-filters="sRGB">'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="4.5" result="g"/>'
        '<feFlood flood-color="%s" flood-opacity="0.65"/>'
        '<feComposite in2="g" operator="in" result="halo"/>'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="1" result="a"/>'
        '<feOffset in="a" dy="1.6" result="b"/>'
        '<feFlood flood-color="#000000" flood-opacity="0.7"/>'
        '<feComposite in2="b" operator="in" result="s"/>'
        '<feMerge><feMergeNode in="halo"/><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>'
        '</filter>' % AMBER,
    ]
    px0, px1 = 58.0, 551.0
    top, bot = cy - 44, cy + 44
    out = []
    # ribbon tails behind the plaque, with swallowtail ends
    for s in (-1, 1):
        if s < 0:
            inner, outer = px0 + 26, 10.0
        else:
            inner, outer = px1 - 26, w - 10.0
        ty0, ty1 = top + 24, bot + 16
        notch = outer - s * 16
        tail = poly([(inner, ty0), (outer, ty0), (notch, (ty0 + ty1) / 2), (outer, ty1), (inner, ty1)])
        out.append('<path d="%s" fill="url(#tail)" filter="url(#sh)"/>' % tail)
        out.append('<path d="M%s L%s M%s L%s" stroke="#ffcf96" stroke-opacity="0.25" stroke-width="1"/>'
                   % (pt(inner, ty0 + 4), pt(outer + s * 4, ty0 + 4), pt(inner, ty1 - 4), pt(outer + s * 4, ty1 - 4)))
        # fold where the tail tucks behind the plaque
        fx = px0 + 10 if s < 0 else px1 - 10
        out.append('<path d="%s" fill="url(#tailfold)"/>'
                   % poly([(fx - s * 22, ty1), (fx, ty1), (fx, bot - 1), (fx - s * 22, ty1)]))
        out.append('<path d="%s" fill="url(#tailfold)"/>'
                   % poly([(fx, bot), (fx - s * 24, ty1), (fx - s * 24, bot - 10)]))
    # the plaque
    plaque = "M%s H%s Q%s %s V%s Q%s %s H%s Q%s %s V%s Q%s %s Z" % (
        pt(px0 + 22, top), f(px1 - 22), pt(px1, top), pt(px1, top + 22), f(bot - 22), pt(px1, bot),
        pt(px1 - 22, bot), f(px0 + 22), pt(px0, bot), pt(px0, bot - 22), f(top + 22), pt(px0, top),
        pt(px0 + 22, top))
    out.append('<path d="%s" fill="url(#plaque)" filter="url(#sh)"/>' % plaque)
    out.append('<path d="M%s V%s Q%s %s H%s Q%s %s V%s Z" fill="url(#gloss)"/>' % (
        pt(px0, cy), f(top + 22), pt(px0, top), pt(px0 + 22, top), f(px1 - 22), pt(px1, top), pt(px1, top + 22), f(cy)))
    out.append('<path d="%s" fill="none" stroke="url(#gilt)" stroke-width="2.2" '
               'transform="translate(%s %s) scale(%s %s)"/>' % (
                   plaque, f(304.5 * (1 - 0.975)), f(cy * (1 - 0.9)), f(0.975), f(0.9)))
    out.append('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.16"/>' % plaque)
    # small studs at the plaque's ends
    for x in (px0 + 13, px1 - 13):
        out.append('<circle cx="%s" cy="%s" r="3.2" fill="url(#gilt)" stroke="#7a4e18" stroke-width="0.5"/>'
                   % (f(x), f(cy)))
    out.append(centred_text(304.5, cy - 1, 40, "Select an instrument", "url(#ink)", ' filter="url(#glow)"'))
    return w, h, defs, out


# --------------------------------------------------------------------- the featured musician

def orlend():
    w, h = 180, 183
    cx, cy, R = 90.0, 89.0, 84.0
    ri = R - 6
    defs = [
        rad("stage", 0.5, 0.25, 0.85, [(0, "#ffcf7a"), (0.3, "#e8893a"), (0.65, "#8a3418"), (1, "#3a120a")]),
        lin("ring", 0, 0, 1, 1, [(0, "#fff0c8"), (0.3, "#e2a64a"), (0.55, "#8a5a20"), (0.8, "#d79a44"),
                                 (1, "#6a4216")]),
        lin("skin", 0, 0, 1, 0, [(0, "#e8b08a"), (0.6, "#d69a72"), (1, "#b97a56")]),
        lin("hair", 0, 0, 0, 1, [(0, "#4a2c1c"), (1, "#24140c")]),
        lin("shirt", 0, 0, 1, 1, [(0, "#3c5a6a"), (0.6, "#294452"), (1, "#1a2c36")]),
        lin("shirt2", 0, 0, 1, 0, [(0, "#1c2f39"), (1, "#30505f")]),
        rad("gtop", 0.4, 0.35, 0.7, [(0, "#ffd98e"), (0.6, "#e8a450"), (1, "#b06a26")]),
        lin("gneck", 0, 0, 0, 1, [(0, "#3a2216"), (1, "#1e110a")]),
        soft_shadow("sh", 2.0, 2.5, 0.55),
        blur_filter("soft", 1.2),
        '<clipPath id="inside"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (f(cx), f(cy), f(ri)),
    ]
    out = ['<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.5" filter="url(#soft)" '
           'transform="translate(0 2.5)"/>' % (f(cx), f(cy), f(R))]
    out.append('<circle cx="%s" cy="%s" r="%s" fill="url(#ring)"/>' % (f(cx), f(cy), f(R)))
    out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#fff6dc" stroke-opacity="0.55" '
               'stroke-width="0.8"/>' % (f(cx), f(cy), f(R - 0.8)))
    out.append('<g clip-path="url(#inside)">')
    g = []
    g.append('<rect x="0" y="0" width="%d" height="%d" fill="url(#stage)"/>' % (w, h))
    # light rays behind the player
    for a in (-38, -16, 8, 30):
        t = math.radians(a)
        x2, y2 = cx + 120 * math.sin(t), 5 + 120 * math.cos(t)
        g.append('<path d="M%s L%s L%s Z" fill="#fff2d0" fill-opacity="0.10"/>'
                 % (pt(cx, -5), pt(x2 - 14, y2), pt(x2 + 14, y2)))
    # torso
    torso = ("M%s C%s %s %s C%s %s %s L%s L%s C%s %s %s C%s %s %s Z" % (
        pt(cx - 14, 98),
        pt(cx - 30, 100), pt(cx - 46, 104), pt(cx - 52, 122),
        pt(cx - 58, 140), pt(cx - 60, 160), pt(cx - 62, 185),
        pt(cx + 62, 185), pt(cx + 60, 160),
        pt(cx + 58, 140), pt(cx + 54, 118), pt(cx + 44, 106),
        pt(cx + 32, 100), pt(cx + 24, 98), pt(cx + 14, 98)))
    g.append('<path d="%s" fill="url(#shirt)"/>' % torso)
    # neck and open collar
    g.append('<path d="M%s L%s L%s L%s Z" fill="url(#skin)"/>'
             % (pt(cx - 9, 80), pt(cx + 9, 80), pt(cx + 11, 104), pt(cx - 11, 104)))
    g.append('<path d="M%s L%s L%s Z" fill="#c98a63"/>' % (pt(cx - 11, 98), pt(cx + 11, 98), pt(cx, 114)))
    g.append('<path d="M%s L%s L%s Z M%s L%s L%s Z" fill="#1c2f39"/>'
             % (pt(cx - 14, 97), pt(cx - 2, 116), pt(cx - 18, 108), pt(cx + 14, 97), pt(cx + 2, 116),
                pt(cx + 18, 108)))
    # head
    g.append('<ellipse cx="%s" cy="66" rx="4" ry="6.5" fill="#c98a63"/>' % f(cx - 19))
    g.append('<ellipse cx="%s" cy="66" rx="4" ry="6.5" fill="#c98a63"/>' % f(cx + 19))
    g.append('<path d="M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" fill="url(#skin)"/>' % (
        pt(cx, 38),
        pt(cx + 14, 38), pt(cx + 20, 50), pt(cx + 19.5, 64),
        pt(cx + 19, 78), pt(cx + 11, 90), pt(cx, 90),
        pt(cx - 11, 90), pt(cx - 19, 78), pt(cx - 19.5, 64),
        pt(cx - 20, 50), pt(cx - 14, 38), pt(cx, 38)))
    # short beard along the jaw
    g.append('<path d="M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" fill="url(#hair)" fill-opacity="0.92"/>' % (
        pt(cx - 19, 66),
        pt(cx - 18, 80), pt(cx - 10, 91), pt(cx, 91),
        pt(cx + 10, 91), pt(cx + 18, 80), pt(cx + 19, 66),
        pt(cx + 15, 74), pt(cx + 9, 78), pt(cx, 78),
        pt(cx - 9, 78), pt(cx - 15, 74), pt(cx - 19, 66)))
    g.append('<path d="M%s C%s %s %s C%s %s %s Z" fill="url(#skin)"/>'
             % (pt(cx - 6.5, 79), pt(cx - 3, 77.6), pt(cx + 3, 77.6), pt(cx + 6.5, 79), pt(cx + 3, 84), pt(cx - 3, 84), pt(cx - 6.5, 79)))
    g.append('<path d="M%s Q%s %s" fill="none" stroke="#7a3a26" stroke-width="1.4" stroke-linecap="round"/>'
             % (pt(cx - 4.5, 79.6), pt(cx, 82.4), pt(cx + 4.5, 79.6)))
    # moustache
    g.append('<path d="M%s Q%s %s Q%s %s Q%s %s Q%s %s Z" fill="#2e1a10"/>' % (
        pt(cx - 8, 77.5), pt(cx - 4, 73.4), pt(cx, 75), pt(cx + 4, 73.4), pt(cx + 8, 77.5),
        pt(cx + 4, 75.8), pt(cx, 76.4), pt(cx - 4, 75.8), pt(cx - 8, 77.5)))
    # hair: a swept quiff
    g.append('<path d="M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" fill="url(#hair)"/>' % (
        pt(cx - 20, 64),
        pt(cx - 24, 46), pt(cx - 16, 30), pt(cx - 2, 28),
        pt(cx + 8, 22), pt(cx + 24, 26), pt(cx + 22, 40),
        pt(cx + 24, 48), pt(cx + 22, 58), pt(cx + 20, 64),
        pt(cx + 18, 54), pt(cx + 16, 48), pt(cx + 10, 45),
        pt(cx + 2, 47), pt(cx - 8, 43), pt(cx - 14, 47),
        pt(cx - 17, 52), pt(cx - 18, 58), pt(cx - 20, 64)))
    g.append('<path d="M%s Q%s %s" fill="none" stroke="#7a4e30" stroke-opacity="0.8" stroke-width="1.2" '
             'stroke-linecap="round"/>' % (pt(cx - 10, 33), pt(cx - 2, 27), pt(cx + 12, 28)))
    # closed eyes, brows, nose: lost in the music
    for s in (-1, 1):
        ex = cx + s * 8
        g.append('<path d="M%s Q%s %s" fill="none" stroke="#3a2014" stroke-width="1.5" stroke-linecap="round"/>'
                 % (pt(ex - 3.6, 61), pt(ex, 64.2), pt(ex + 3.6, 61)))
        g.append('<path d="M%s Q%s %s" fill="none" stroke="#2e1a10" stroke-width="2" stroke-linecap="round"/>'
                 % (pt(ex - 4.5, 55.5), pt(ex, 53), pt(ex + 4.5, 55)))
    g.append('<path d="M%s Q%s %s Q%s %s" fill="none" stroke="#a86a48" stroke-width="1.3" stroke-linecap="round"/>'
             % (pt(cx - 0.5, 61), pt(cx - 3, 69), pt(cx - 1, 70.5), pt(cx + 2, 71.2), pt(cx + 3.4, 70)))
    # the guitar, body lower left, neck rising to the right
    gx, gy, rot, sc = cx - 22, 147.0, -27, 1.2
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def at(lx, ly):
        return (gx + sc * (lx * ca - ly * sa), gy + sc * (lx * sa + ly * ca))

    gt = 'transform="translate(%s) rotate(%s) scale(%s)"' % (pt(gx, gy), f(rot), f(sc))
    gbody = ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        pt(-46, 0),
        pt(-46, -24), pt(-24, -32), pt(-6, -23),
        pt(4, -18), pt(10, -22), pt(20, -21),
        pt(36, -20), pt(40, -9), pt(40, 0),
        pt(40, 9), pt(36, 20), pt(20, 21),
        pt(10, 22), pt(4, 18), pt(-6, 23),
        pt(-24, 32), pt(-46, 24), pt(-46, 0)))
    guitar = [
        '<g %s filter="url(#sh)">' % gt,
        '  <path d="%s" fill="#6a3412"/>' % gbody,
        '  <path d="%s" fill="url(#gtop)" transform="translate(0.6 -0.8) scale(0.955)"/>' % gbody,
        '  <path d="%s" fill="none" stroke="#fff0d0" stroke-opacity="0.55" stroke-width="0.8" '
        'transform="scale(0.93)"/>' % gbody,
        '  <path d="M30 -4.6 L106 -3.7 L106 3.7 L30 4.6 Z" fill="url(#gneck)"/>',
        '  <path d="M104 -5.6 L122 -7.2 Q125 0 122 7.2 L104 5.6 Z" fill="#2a160c"/>',
    ]
    for x in (110, 116):
        for s_ in (-1, 1):
            guitar.append('  <circle cx="%s" cy="%s" r="2" fill="#eef0f3"/>' % (f(x), f(s_ * 8.2)))
    for n in range(1, 15):
        x = 31 + 118 * (1 - 2 ** (-n / 12.0))
        guitar.append('  <path d="M%s -4.2 V4.2" stroke="#c9ccd1" stroke-width="0.7"/>' % f(x))
    guitar += [
        '  <circle cx="12" cy="0" r="8.5" fill="#1a0c06"/>',
        '  <circle cx="12" cy="0" r="10.8" fill="none" stroke="#5a2c14" stroke-width="1.6"/>',
        '  <rect x="-32" y="-9" width="5" height="18" rx="1.5" fill="#2a140a"/>',
    ]
    for s_ in (-3, -1, 1, 3):
        guitar.append('  <path d="M-30 %s H106" stroke="#f4f0e8" stroke-width="0.5"/>' % f(s_ * 1.1))
    guitar.append('</g>')
    g += guitar
    # fretting arm from the far shoulder, hand round the neck
    nx, ny = at(80, 0)
    g.append('<path d="M%s C%s %s %s L%s C%s %s %s Z" fill="url(#shirt2)"/>' % (
        pt(cx + 44, 106), pt(cx + 62, 122), pt(cx + 62, 140), pt(nx + 8, ny + 10),
        pt(nx - 4, ny + 7), pt(cx + 44, 138), pt(cx + 38, 124), pt(cx + 30, 110)))
    g.append('<ellipse cx="%s" cy="%s" rx="6.5" ry="8.5" fill="url(#skin)" transform="rotate(-27 %s)"/>'
             % (f(nx + 1), f(ny - 1), pt(nx + 1, ny - 1)))
    for i in range(3):
        fx_ = nx - 5 + i * 3.6
        g.append('<path d="M%s q-1.5 -5 1.5 -8" fill="none" stroke="#c98a63" stroke-width="2.4" '
                 'stroke-linecap="round"/>' % pt(fx_, ny - 2))
    # strumming arm over the body, hand between the soundhole and the bridge
    hx, hy = at(-2, -2)
    g.append('<path d="M%s C%s %s %s L%s C%s %s %s Z" fill="url(#shirt2)"/>' % (
        pt(cx - 44, 106), pt(cx - 64, 122), pt(cx - 54, 150), pt(hx - 8, hy + 7),
        pt(hx + 2, hy - 5), pt(cx - 36, 132), pt(cx - 32, 116), pt(cx - 26, 106)))
    g.append('<ellipse cx="%s" cy="%s" rx="7.5" ry="6.2" fill="url(#skin)" transform="rotate(25 %s)"/>'
             % (f(hx + 1), f(hy + 1), pt(hx + 1, hy + 1)))
    g.append('<path d="M%s l6 4.5" stroke="#fff4dc" stroke-width="1.5" stroke-linecap="round"/>'
             % pt(hx + 5, hy - 2.5))
    # warm rim light from the spot
    g.append('<rect x="0" y="0" width="%d" height="%d" fill="url(#stage)" fill-opacity="0.08"/>' % (w, h))
    out += ["  " + e for e in g]
    out.append('</g>')
    out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#2a1406" stroke-opacity="0.7" stroke-width="1"/>'
               % (f(cx), f(cy), f(ri + 0.5)))
    return w, h, defs, out


# --------------------------------------------------------------------- main

PIECES = [
    ("p1_background", "Menu and help backdrop: a calm stage lit warm from above, a wooden floor.",
     lambda: (BG_W, BG_H) + background()),
    ("orlend", "The featured musician: an illustrated guitarist in a round gilt frame.", orlend),
    ("note1", "A pair of beamed eighth notes, cream with a warm glow.", note1),
    ("selectinstrumen", "Banner: Select an instrument, on a charcoal plaque with rosewood ribbon ends.",
     selectinstrumen),
    ("gwhite", "Six-string electric guitar, cream finish, standing upright.", gwhite),
    ("gbass", "Four-string bass guitar, sunburst finish, standing upright.", gbass),
    ("buke", "Baritone ukulele, mahogany, standing upright.", buke),
    ("guke", "Ukulele, light koa, standing upright.", guke),
    ("musicstand", "Music stand: tripod and slotted desk, dark metal.", musicstand),
    ("animatedsheet", "Five 100x51 frames of an open music book on the stand: notes bob, a corner breathes.",
     animatedsheet),
    ("stars5", "Five gold stars in a ring; round, so it can spin.", stars5),
    ("video", "Training videos button: film strip with a play button, and the word Videos.", video),
    ("pickhelp", "Help button tile: question mark and the word Help.", pickhelp),
    ("pickcopy", "Copyright button tile: copyright sign and the word Copyright.", pickcopy),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    only = set(sys.argv[1:])
    for name, comment, fn in PIECES:
        if only and name not in only:
            continue
        w, h, defs, body = fn()
        write(name, w, h, comment, defs, body)


if __name__ == "__main__":
    main()
