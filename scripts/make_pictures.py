#!/usr/bin/env python3
"""Draws the program's own pictures with ImageMagick.

    python3 scripts/make_pictures.py

writes
    assets/icon/kirche_icon.png          church outline of the "Dienststelle(n) verwalten" entry, 96 x 96,
                                         transparent; the drawer tints it in the theme's icon colour
    assets/icon/kirchen_velmerstadt.png  town skyline behind the main screen's title, 1600 x 160; the
                                         silhouettes are faint and half transparent, so the title stays
                                         readable on the light and on the dark title bar
    assets/bilder/avatar.jpg             organ-pipe emblem of the drawers and the about page, 256 x 256,
                                         everything that matters inside the inscribed circle

Only the Python standard library and ImageMagick's `convert` are needed. The drawing is fixed (the
random town uses a fixed seed), so running the script again gives the same pictures.
"""

import math
import os
import random
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def convert(args, mvg=None):
    """Runs convert; "@MVG" in the arguments stands for the drawing (given inline: the usual
    security policy of Debian's ImageMagick refuses to read @files)."""
    if mvg is not None:
        args = [mvg if a == "@MVG" else a for a in args]
    subprocess.run(["convert"] + args, check=True)


# --- Church outline ---------------------------------------------------------------------------------

def church_icon(target):
    # Drawn on the 24-unit grid of the program's outline icons, scaled by 4; a slightly thinner stroke
    # than the SVG icons, since the picture has more detail.
    s = 4
    mvg = f"""
viewbox 0 0 96 96
affine {s} 0 0 {s} 0 0
fill none
stroke '#37474F'
stroke-width 1.75
stroke-linecap round
stroke-linejoin round
path 'M 7 1.6 L 7 5'
path 'M 5.6 2.9 L 8.4 2.9'
path 'M 4 21 L 4 10.5 L 7 5.5 L 10 10.5 L 10 21'
path 'M 10 13.5 L 15.5 9 L 21 13.5 L 21 21'
path 'M 2.5 21 L 22 21'
path 'M 5.6 21 L 5.6 17.4 A 1.4 1.4 0 0 1 8.4 17.4 L 8.4 21'
circle 15.5,15.6 15.5,17.3
"""
    convert(["-size", "96x96", "xc:none", "-draw", "@MVG", "-strip", f"PNG32:{target}"], mvg)


# --- Town skyline -----------------------------------------------------------------------------------

def house(x, width, eaves, roof, ground):
    """A gabled house: left wall, ridge in the middle, right wall."""
    return [(x, ground), (x, eaves), (x + width / 2, eaves - roof), (x + width, eaves), (x + width, ground)]


def church(x, ground, scale=1.0):
    """Tower with spire and cross on the left, nave with a steep roof on the right."""
    t = 26 * scale  # tower width
    pts = [(x, ground), (x, 70 - 6 * scale), (x + t / 2, 22 + 20 * (1 - scale)), (x + t, 70 - 6 * scale),
           (x + t, 82), (x + t + 50 * scale, 62 + 10 * (1 - scale)), (x + t + 100 * scale, 82),
           (x + t + 100 * scale, ground)]
    top = 22 + 20 * (1 - scale)
    cross = [(x + t / 2, top), (x + t / 2, top - 12 * scale)]
    bar = [(x + t / 2 - 5 * scale, top - 8 * scale), (x + t / 2 + 5 * scale, top - 8 * scale)]
    return pts, cross, bar


def polygon(points):
    return "polygon " + " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


def skyline(target):
    width, height, ground = 1600, 160, 132
    rnd = random.Random(1716)  # fixed: the same town every time
    ink = "#4F6275"  # a blue grey; each layer is drawn opaque and then made faint as a whole

    # Far hills: a soft wave over the whole width.
    hill = [(0, height)]
    for i in range(0, width + 1, 40):
        y = 96 + 10 * math.sin(i / 230.0) + 6 * math.sin(i / 71.0 + 1.3)
        hill.append((i, y))
    hill.append((width, height))
    far = [polygon(hill)]

    # Three churches; the tallest right of centre, away from the title on the left.
    churches = ((560, 0.8), (1080, 1.0), (1420, 0.7))
    near = []
    for cx, sc in churches:
        pts, cross, bar = church(cx, ground + 1, sc)
        near.append(polygon(pts))
        near.append(f"line {cross[0][0]:.1f},{cross[0][1]:.1f} {cross[1][0]:.1f},{cross[1][1]:.1f}")
        near.append(f"line {bar[0][0]:.1f},{bar[0][1]:.1f} {bar[1][0]:.1f},{bar[1][1]:.1f}")

    # Houses and trees along the street, leaving room for the churches' towers.
    x = 4
    while x < width:
        if any(cx - 8 <= x <= cx + 30 * sc for cx, sc in churches):
            x += 12
            continue
        if rnd.random() < 0.12:  # a tree
            r = rnd.uniform(9, 14)
            near.append(f"circle {x + r:.1f},{ground - 18 - r:.1f} {x + r:.1f},{ground - 18:.1f}")
            near.append(f"rectangle {x + r - 2:.1f},{ground - 20:.1f} {x + r + 2:.1f},{ground}")
            x += 2 * r + rnd.uniform(2, 8)
        else:
            w = rnd.uniform(34, 70)
            eaves = rnd.uniform(92, 108)
            near.append(polygon(house(x, w, eaves, rnd.uniform(12, 22), ground + 1)))
            x += w + rnd.uniform(0, 6)
    near.append(f"rectangle 0,{ground} {width},{height}")

    def layer(shapes, opacity):
        mvg = "\n".join([f"viewbox 0 0 {width} {height}", f"fill '{ink}' stroke '{ink}'",
                         "stroke-width 3 stroke-linecap round", *shapes]) + "\n"
        return ["(", "-size", f"{width}x{height}", "xc:none", "-draw", mvg,
                "-channel", "A", "-evaluate", "multiply", str(opacity), "+channel", ")"]

    convert(["-size", f"{width}x{height}", "xc:none", *layer(far, 0.07), "-composite",
             *layer(near, 0.14), "-composite", "-strip", f"PNG32:{target}"])


# --- Organ-pipe emblem ------------------------------------------------------------------------------

def avatar(target):
    size = 256
    c = size / 2
    heights = [96, 120, 146, 120, 96]  # tallest pipe in the middle, like a pipe flat
    pipe_w, gap = 22, 8
    total = len(heights) * pipe_w + (len(heights) - 1) * gap
    left = c - total / 2
    foot = 196
    pipes = []
    mouths = []
    for i, h in enumerate(heights):
        x = left + i * (pipe_w + gap)
        top = foot - h
        pipes.append(f"roundrectangle {x:.1f},{top:.1f} {x + pipe_w:.1f},{foot:.1f} 2,2")
        # Below the body the conical foot narrows to the toe that stands on the rack.
        pipes.append(polygon([(x, foot - 1), (x + pipe_w, foot - 1), (x + pipe_w / 2 + 3, foot + 16),
                              (x + pipe_w / 2 - 3, foot + 16)]))
        # The mouth sits where body and foot meet: a dark cut under an arched upper lip.
        mouths.append(polygon([(x + 5, foot + 1), (x + pipe_w - 5, foot + 1), (x + pipe_w - 6, foot - 9),
                               (x + pipe_w / 2, foot - 13), (x + 6, foot - 9)]))
    mvg = "\n".join([
        f"viewbox 0 0 {size} {size}",
        "stroke none",
        "fill '#FFFFFF'",
        *pipes,
        "fill '#1E4F8F'",
        *mouths,
        "fill none stroke '#FFFFFF' stroke-width 6 stroke-linecap round",
        f"line {c - 72:.1f},{foot + 19:.1f} {c + 72:.1f},{foot + 19:.1f}",
    ]) + "\n"
    convert(["-size", f"{size}x{size}", "radial-gradient:#3D86D6-#0D3C78", "-draw", "@MVG",
             "-quality", "92", "-sampling-factor", "4:4:4", "-strip", target], mvg)


def main():
    icon_dir = os.path.join(ROOT, "assets", "icon")
    picture_dir = os.path.join(ROOT, "assets", "bilder")
    os.makedirs(icon_dir, exist_ok=True)
    os.makedirs(picture_dir, exist_ok=True)
    church_icon(os.path.join(icon_dir, "kirche_icon.png"))
    skyline(os.path.join(icon_dir, "kirchen_velmerstadt.png"))
    avatar(os.path.join(picture_dir, "avatar.jpg"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
