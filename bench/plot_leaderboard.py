#!/usr/bin/python3
"""Draws the leaderboard benchmark's CSV (bench_leaderboard --csv FILE) as a PNG: per request
kind, how a request's cost (one client alone, p50) and the p99 under 64 clients change as the
board grows, one line per store, board size on a logarithmic axis. Flat lines are what O(log n)
looks like.

usage: bench/plot_leaderboard.py RESULTS.csv PICTURE.png
"""
import csv
import math
import sys

from PIL import Image, ImageDraw, ImageFont

KINDS = ["upload", "top 100", "standing"]
ROWS = [("alone_p50_ms", "one client alone: p50 (ms)"), ("p99_ms", "64 clients: p99 (ms)")]
COLOURS = {"sqlite": (31, 119, 180), "redis": (214, 39, 40), "cluster": (44, 160, 44)}
PANEL_W, PANEL_H, MARGIN = 360, 260, 60


def font(size):
    for path in ("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        try:
            return ImageFont.truetype(path, size)
        except OSError:
            pass
    return ImageFont.load_default()


def main(source, target):
    with open(source, newline="") as f:
        rows = list(csv.DictReader(f))
    sizes = sorted({int(r["players"]) for r in rows})
    stores = [s for s in COLOURS if any(r["store"] == s for r in rows)]
    width = MARGIN + len(KINDS) * (PANEL_W + MARGIN)
    height = 50 + len(ROWS) * (PANEL_H + MARGIN + 20) + 30
    picture = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(picture)
    small, label = font(13), font(15)
    draw.text((MARGIN, 12), "Leaderboard server: cost as the board grows (players, log scale)", fill="black",
              font=label)
    for row_index, (column, title) in enumerate(ROWS):
        for kind_index, kind in enumerate(KINDS):
            left = MARGIN + kind_index * (PANEL_W + MARGIN)
            top = 50 + row_index * (PANEL_H + MARGIN + 20)
            values = [float(r[column]) for r in rows if r["kind"] == kind]
            top_value = max(values) * 1.15 if values else 1.0
            draw.rectangle([left, top, left + PANEL_W, top + PANEL_H], outline=(150, 150, 150))
            draw.text((left, top - 20), f"{kind}: {title}", fill="black", font=small)

            def x_of(players):
                span = math.log10(sizes[-1]) - math.log10(sizes[0]) or 1.0
                return left + 10 + (math.log10(players) - math.log10(sizes[0])) / span * (PANEL_W - 20)

            def y_of(value):
                return top + PANEL_H - value / top_value * PANEL_H

            for step in range(5):
                value = top_value * step / 4
                y = y_of(value)
                draw.line([left, y, left + PANEL_W, y], fill=(230, 230, 230))
                draw.text((left - 45, y - 7), f"{value:.2f}", fill=(90, 90, 90), font=small)
            for players in sizes:
                draw.text((x_of(players) - 15, top + PANEL_H + 4), f"{players:,}".replace(",", " "),
                          fill=(90, 90, 90), font=small)
            for store in stores:
                points = [(x_of(int(r["players"])), y_of(float(r[column])))
                          for r in rows if r["kind"] == kind and r["store"] == store]
                points.sort()
                if len(points) > 1:
                    draw.line(points, fill=COLOURS[store], width=3)
                for x, y in points:
                    draw.ellipse([x - 4, y - 4, x + 4, y + 4], fill=COLOURS[store])
    legend_x = MARGIN
    for store in stores:
        draw.rectangle([legend_x, height - 24, legend_x + 14, height - 10], fill=COLOURS[store])
        draw.text((legend_x + 20, height - 27), store, fill="black", font=label)
        legend_x += 120
    picture.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
