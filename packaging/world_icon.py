#!/usr/bin/env python3
"""Draws a world document's bodies as an SVG icon, the way the program draws them.

    world_icon.py WORLD.json ICON.svg

scenelab.svg was made once from the start of the "Pyramid" scene, as the runner dumps it:

    xvfb-run -a build/tools/scene_runner --scene Pyramid --frames 1 --dump 0:pyramid.json
    packaging/world_icon.py pyramid.json packaging/scenelab.svg

The view holds the dynamic bodies with a margin; the ground is drawn where it crosses it.
"""
import json
import math
import re
import sys

# The program's colours: dynamic bodies awake, static bodies (debug drawing of the library).
DYNAMIC = (0.9, 0.7, 0.7)
STATIC = (0.5, 0.9, 0.5)
SIZE = 256  # the icon's side in SVG units
MARGIN = 0.08  # of the side, around the dynamic bodies


def number(value):
    # The writer gives floats as JSON reals; a vector with both parts 0 as the number 0.
    return float(value)


def vector(value):
    if isinstance(value, dict):
        return number(value["x"]), number(value["y"])
    return 0.0, 0.0


def points(vertices):
    return list(zip(map(number, vertices["x"]), map(number, vertices["y"])))


def colour(rgb, scale):
    return "#%02x%02x%02x" % tuple(round(255 * scale * c) for c in rgb)


def shapes(world):
    """(kind, body type, world points or centre and radius) for every fixture."""
    for body in world.get("body", []):
        px, py = vector(body.get("position", 0))
        angle = number(body.get("angle", 0))
        c, s = math.cos(angle), math.sin(angle)

        def place(x, y):
            return px + c * x - s * y, py + s * x + c * y

        for fixture in body.get("fixture", []):
            if "polygon" in fixture:
                yield "polygon", body["type"], [place(x, y) for x, y in points(fixture["polygon"]["vertices"])]
            elif "circle" in fixture:
                centre = place(*vector(fixture["circle"].get("center", 0)))
                yield "circle", body["type"], (centre, number(fixture["circle"]["radius"]))
            elif "edge" in fixture:
                edge = fixture["edge"]
                yield "line", body["type"], [place(*vector(edge["vertex1"])), place(*vector(edge["vertex2"]))]
            elif "chain" in fixture:
                yield "line", body["type"], [place(x, y) for x, y in points(fixture["chain"]["vertices"])]


def main(source, target):
    with open(source, encoding="utf-8") as file:
        # The writer's "//dynamic" comments after each body's type are not JSON.
        world = json.loads(re.sub(r"//[a-z]*", "", file.read()))
    drawn = list(shapes(world))
    xs, ys = [], []
    for kind, body_type, geometry in drawn:
        if body_type != 2:
            continue
        if kind == "circle":
            (x, y), r = geometry
            xs += [x - r, x + r]
            ys += [y - r, y + r]
        else:
            xs += [x for x, _ in geometry]
            ys += [y for _, y in geometry]
    side = max(max(xs) - min(xs), max(ys) - min(ys)) / (1 - 2 * MARGIN)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    scale = SIZE / side

    def svg_point(point):
        x, y = point
        return "%.2f,%.2f" % ((x - cx) * scale + SIZE / 2, SIZE / 2 - (y - cy) * scale)

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Made by packaging/world_icon.py from the "Pyramid" scene\'s world. -->',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (SIZE, SIZE, SIZE, SIZE),
           '<rect width="%d" height="%d" rx="%d" fill="#1a1a1a"/>' % (SIZE, SIZE, SIZE // 8),
           '<svg x="0" y="0" width="%d" height="%d" overflow="hidden">' % (SIZE, SIZE)]
    stroke = max(0.6, scale * 0.04)
    for kind, body_type, geometry in drawn:
        rgb = DYNAMIC if body_type == 2 else STATIC
        style = 'fill="%s" fill-opacity="0.5" stroke="%s" stroke-width="%.2f"' % (
            colour(rgb, 0.5), colour(rgb, 1.0), stroke)
        if kind == "polygon":
            out.append('<polygon points="%s" %s/>' % (" ".join(map(svg_point, geometry)), style))
        elif kind == "circle":
            centre, r = geometry
            x, y = svg_point(centre).split(",")
            out.append('<circle cx="%s" cy="%s" r="%.2f" %s/>' % (x, y, r * scale, style))
        else:
            out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.2f"/>'
                       % (" ".join(map(svg_point, geometry)), colour(rgb, 1.0), 2 * stroke))
    out += ["</svg>", "</svg>", ""]
    with open(target, "w", encoding="utf-8") as file:
        file.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: world_icon.py WORLD.json ICON.svg")
    main(sys.argv[1], sys.argv[2])
